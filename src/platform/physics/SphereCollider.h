#pragma once
// A sphere collider of `radius` about `centre` (scaled by the largest scale axis).

#include "platform/physics/Collider.h"

namespace rollway {

class SphereCollider : public Collider {
    ROLLWAY_BEHAVIOUR(SphereCollider)
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

    ColliderShape shape() const override { return {ColliderShape::Kind::Sphere, {radius_, 0, 0}, 1}; }
    static void describe(Describe<SphereCollider>& d);

private:
    float radius_ = 0.5f;
};

}  // namespace rollway
