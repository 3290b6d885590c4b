#pragma once
// A rigid body: makes its object move under forces, gravity and contacts. It carries the
// colliders of its object and of its children; its centre of mass is its object's origin.
//
// Contract: settings and motion written here take effect at the next physics step; what
// is read back (velocity, sleeping) is as of the last step or the last write. Moving the
// object (position or rotation) teleports the body at the next step, keeping its velocity.
// A kinematic body is not pushed by anything: it follows its object, pushing dynamic
// bodies it meets; moving props carry one. Main thread only.

#include <cstdint>

#include "platform/math/Vec.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Kept.h"

namespace rollway {

namespace physics { struct BodySlot; struct World; }

class RigidBody : public Behaviour {
    ROLLWAY_BEHAVIOUR(RigidBody)
public:
    // --- settings (designer fields) ------------------------------------------------------------
    float mass() const { return mass_; }
    // Above 0; the inertia is recomputed from the colliders for the new mass.
    void setMass(float mass);
    // Linear drag: the velocity loses drag × step of itself each step (to zero at most).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    // A dynamic body that interpolates shows, between physics steps, the blend of its last two
    // step poses on its object (and so on everything below and following it): smooth motion
    // at any frame rate. The simulation is the same either way. Moving the object by hand
    // still teleports it; the blend then starts from there.
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool interpolate) { interpolate_ = interpolate; }

    // --- constraints, per world axis -------------------------------------------------------------
    void setFreezePosition(bool x, bool y, bool z);
    void setFreezeRotation(bool x, bool y, bool z);
    // No constraints: the body may move and tumble freely.
    void clearConstraints();
    bool positionFrozen(int axis) const { return constraints_ & freezeBit(Freeze::PositionX, axis); }
    bool rotationFrozen(int axis) const { return constraints_ & freezeBit(Freeze::RotationX, axis); }

    // --- motion --------------------------------------------------------------------------------------
    // World units per second.
    Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 velocity);
    float speed() const { return velocity_.length(); }
    // Radians per second about each world axis.
    Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(Vec3 velocity);
    // A continuous force through the centre of mass, in world axes. Forces added since the
    // last step are summed and act over the next step (velocity += force ÷ mass × step),
    // then cleared: a frame's force acts once however many steps follow it.
    void addForce(Vec3 force);
    // The force waiting for the next step.
    Vec3 pendingForce() const { return force_; }
    // Turns the object (world rotation); the body follows at the next step.
    void setRotation(Quat rotation);
    // Wakes a sleeping body (also done by forces and velocity changes).
    void wakeUp();
    // Resting bodies fall asleep and cost nothing until something wakes them.
    bool isSleeping() const { return sleeping_; }

    void created() override;
    void destroyed() override;
    void putAway() override;      // out of the world; its slot and Bullet body kept
    void thrownAway() override;
    static void describe(Describe<RigidBody>& d);

private:
    friend struct physics::World;
    // The bits of constraints_: a frozen axis each, position then rotation, x, y, z.
    enum Freeze : std::uint32_t {
        PositionX = 1u << 0, PositionY = 1u << 1, PositionZ = 1u << 2,
        RotationX = 1u << 3, RotationY = 1u << 4, RotationZ = 1u << 5,
        AllPosition = PositionX | PositionY | PositionZ,
    };
    // The bit of `axis` (0 x, 1 y, 2 z) counted from the x bit of its kind.
    static constexpr std::uint32_t freezeBit(Freeze x, int axis) { return std::uint32_t(x) << axis; }
    static constexpr std::uint32_t frozen(bool on, Freeze bit) { return on ? std::uint32_t(bit) : 0u; }
    // What changed since the world last looked (bits of changed_).
    static constexpr std::uint32_t massChanged = 1, dragChanged = 2, gravityChanged = 4, constraintsChanged = 8,
                                   velocityChanged = 16, angularVelocityChanged = 32, wakeRequested = 64,
                                   kindChanged = 128, allChanged = 255;
    void touch(std::uint32_t what);

    // Designer fields.
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool interpolate_ = false;
    bool freezePositionX_ = false, freezePositionY_ = false, freezePositionZ_ = false;
    bool freezeRotationX_ = false, freezeRotationY_ = false, freezeRotationZ_ = false;

    // Run-time state, exchanged with the world once per step.
    std::uint32_t constraints_ = 0;    // Freeze bits
    Vec3 velocity_;
    Vec3 angularVelocity_;
    Vec3 force_;
    std::uint32_t changed_ = 0;        // which of the above the world has not seen yet
    bool sleeping_ = false;
    Kept<physics::BodySlot*> slot_;     // while registered with the physics world
    Kept<physics::BodySlot*> stored_;   // while put away, for its next copy
};

}  // namespace rollway
