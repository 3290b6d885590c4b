#pragma once
// A wedge collider for ramps: a right-triangle prism filling the box of `size` about
// `centre`. Its floor is the −y face of that box and its tall face the +z face; the slope
// rises from the floor's −z edge to the top of the +z face, across the whole width in x.
// A tyre rolling along +z therefore climbs it and leaves it over the tall edge.

#include "platform/physics/Collider.h"

namespace rollway {

class WedgeCollider : public Collider {
    ROLLWAY_BEHAVIOUR(WedgeCollider)
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

    ColliderShape shape() const override { return {ColliderShape::Kind::Wedge, size_, 1}; }
    static void describe(Describe<WedgeCollider>& d);

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace rollway
