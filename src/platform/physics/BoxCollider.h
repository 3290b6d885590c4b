#pragma once
// A box collider: `size` full extents about `centre`. The magnet grows coins' trigger
// boxes at run time with setSize.

#include "platform/physics/Collider.h"

namespace rollway {

class BoxCollider : public Collider {
    ROLLWAY_BEHAVIOUR(BoxCollider)
public:
    Vec3 size() const { return size_; }
    // Takes effect at the next physics step: an overlap the new size starts begins then.
    void setSize(Vec3 size);

    ColliderShape shape() const override { return {ColliderShape::Kind::Box, size_, 1}; }
    static void describe(Describe<BoxCollider>& d);

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace rollway
