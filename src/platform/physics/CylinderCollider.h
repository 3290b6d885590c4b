#pragma once
// A cylinder collider: `radius` and `height` along `axis` ("x", "y" or "z") about
// `centre`. The tyre is a cylinder along x rolling along +z.

#include <string>

#include "platform/physics/Collider.h"

namespace rollway {

class CylinderCollider : public Collider {
    ROLLWAY_BEHAVIOUR(CylinderCollider)
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    // 0 = x, 1 = y, 2 = z. An axis name other than "x", "y" or "z" is reported once and read as "y".
    int axis() const;
    void setAxis(int axis);

    ColliderShape shape() const override { return {ColliderShape::Kind::Cylinder, {radius_, height_, 0}, axis()}; }
    static void describe(Describe<CylinderCollider>& d);

private:
    float radius_ = 0.5f;
    float height_ = 1;
    std::string axis_ = "y";
    mutable bool axisReported_ = false;
};

}  // namespace rollway
