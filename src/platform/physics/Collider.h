#pragma once
// A collider: the solid or trigger shape of a scene object, the base of the box, sphere,
// cylinder and wedge colliders.
//
// - Colliders on an object and its children belong to the nearest RigidBody on that object
//   or above it, and move with it (solid ones form one compound shape). A collider with
//   no body above it is static: it takes its object's pose when it enters the world.
//   Moving props (a car) carry a kinematic RigidBody; a static collider that game code
//   moves anyway (a coin pulled by the magnet) is found within a few seconds, reported
//   once, and followed every step from then on.
// - A collider takes part while it is enabled and its object is alive and active in the
//   hierarchy. A hidden one touches nothing and the queries pass over it at once; a pair
//   it had ends at the next step. Size, trigger flag and centre changes are taken in at
//   the next physics step or query, never in the middle of one.
// - Scale: the object's scale as the collider enters the world; a later change is not seen.

#include <cstdint>

#include "platform/math/Vec.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Kept.h"

namespace rollway {

class RigidBody;
namespace physics { struct ColliderSlot; struct World; }

// A collider's shape in its own object's space, before scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Cylinder, Wedge };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};   // box, wedge: full extents; sphere: (radius, -, -); cylinder: (radius, height, -)
    int axis = 1;         // cylinder: 0 = x, 1 = y, 2 = z
};

class Collider : public Behaviour {
public:
    // --- settings; each may be changed at run time ---------------------------------------
    // A trigger reports overlaps and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Combined with the other collider's by the average, as are bounciness values.
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);
    // 0..31; ray casts and overlap queries select colliders by a mask of layers.
    int layer() const { return layer_; }
    void setLayer(int layer);
    // The shape's centre in the object's own space.
    Vec3 centre() const { return centre_; }
    void setCentre(Vec3 centre);

    // --- state -----------------------------------------------------------------------------
    // Whether the collider takes part in the simulation and the queries right now.
    bool inWorld() const;
    // The body it moves with, or null for a static collider or one not in the world.
    RigidBody* attachedBody() const;

    virtual ColliderShape shape() const = 0;

    void created() override;
    void destroyed() override;
    void willBeKept() override;   // its slot made now, though it may not be shown yet
    void putAway() override;      // out of the world; its slot, shape and Bullet object kept
    void thrownAway() override;

protected:
    // The fields every collider shares, for a subclass's describe().
    template <class T>
    static void describeCommon(Describe<T>& d) {
        d.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))
            .field("friction", static_cast<float T::*>(&Collider::friction_))
            .field("bounciness", static_cast<float T::*>(&Collider::bounciness_))
            .field("layer", static_cast<std::int32_t T::*>(&Collider::layer_))
            .field("centre", static_cast<Vec3 T::*>(&Collider::centre_));
    }
    // Subclasses call this when their dimensions change: the shape is rebuilt.
    void shapeChanged();

    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    std::int32_t layer_ = 0;
    Vec3 centre_;

private:
    friend struct physics::World;
    Kept<physics::ColliderSlot*> slot_;     // while registered with the physics world
    Kept<physics::ColliderSlot*> stored_;   // while put away, for its next copy
};

}  // namespace rollway
