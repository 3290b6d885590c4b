/*
 * Holds a body's settings and motion as plain fields and notes each change as a bit in changed_,
 * so the setters do not call the solver themselves. created() turns the designer fields into a
 * valid starting state and then hands the body to the physics world. From there slot_ marks a body
 * in the world and stored_ one put away, and each teardown method acts only when its own pointer
 * is set.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BulletWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace rollway {

namespace {
constexpr float lightest = 1e-6f;
}

void RigidBody::touch(std::uint32_t what) { changed_ |= what; }

void RigidBody::setMass(float mass) {
    // Written as !(mass > 0) so that NaN, which fails every comparison, is refused along with zero
    // and negatives; infinity needs the second test.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::warning("physics: RigidBody on '" + (object() ? object()->name() : std::string("?")) +
                     "': mass must be above 0; keeping " + std::to_string(mass_));
        return;
    }
    mass_ = std::max(mass, lightest);
    touch(massChanged | wakeRequested);
}

void RigidBody::setDrag(float drag) {
    // With 0 as the first argument, std::max also turns NaN into 0.
    drag_ = std::max(0.0f, drag);
    touch(dragChanged);
}

void RigidBody::setAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    touch(dragChanged);
}

void RigidBody::setUseGravity(bool use) {
    useGravity_ = use;
    touch(gravityChanged | wakeRequested);
}

void RigidBody::setKinematic(bool kinematic) {
    // Setting the same value again must not cost a rebuild.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    touch(kindChanged);
    if (slot_) slot_->rebuild = true;
}

void RigidBody::setFreezePosition(bool x, bool y, bool z) {
    freezePositionX_ = x, freezePositionY_ = y, freezePositionZ_ = z;
    // Replaces the position bits and keeps the rotation bits: from 18 (PositionY 2, RotationY 16),
    // freezing x alone gives 16 | 1 = 17.
    constraints_ = (constraints_ & ~AllPosition) | frozen(x, PositionX) | frozen(y, PositionY) | frozen(z, PositionZ);
    touch(constraintsChanged | wakeRequested);
}

void RigidBody::setFreezeRotation(bool x, bool y, bool z) {
    freezeRotationX_ = x, freezeRotationY_ = y, freezeRotationZ_ = z;
    constraints_ = (constraints_ & AllPosition) | frozen(x, RotationX) | frozen(y, RotationY) | frozen(z, RotationZ);
    touch(constraintsChanged | wakeRequested);
}

void RigidBody::clearConstraints() {
    setFreezePosition(false, false, false);
    setFreezeRotation(false, false, false);
}

void RigidBody::setVelocity(Vec3 velocity) {
    velocity_ = velocity;
    touch(velocityChanged | wakeRequested);
}

void RigidBody::setAngularVelocity(Vec3 velocity) {
    angularVelocity_ = velocity;
    touch(angularVelocityChanged | wakeRequested);
}

void RigidBody::addForce(Vec3 force) {
    // One NaN added to the sum would stay there whatever is added later, so the whole force is
    // dropped.
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) {
        Log::warning("physics: RigidBody on '" + (object() ? object()->name() : std::string("?")) +
                     "': ignored a force that is not finite");
        return;
    }
    force_ += force;
}

void RigidBody::setRotation(Quat rotation) {
    if (Object* o = object()) o->setRotation(rotation);
    touch(wakeRequested);
}

void RigidBody::wakeUp() {
    // Cleared at once, so isSleeping() is already false before the next step.
    sleeping_ = false;
    touch(wakeRequested);
}

void RigidBody::created() {
    // Fields registered in describe() can be filled without passing through the setters, so the
    // mask is built and the values are checked here, before add() shows the body to the world.
    constraints_ = frozen(freezePositionX_, PositionX) | frozen(freezePositionY_, PositionY) |
                   frozen(freezePositionZ_, PositionZ) | frozen(freezeRotationX_, RotationX) |
                   frozen(freezeRotationY_, RotationY) | frozen(freezeRotationZ_, RotationZ);
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        Log::warning("physics: RigidBody on '" + object()->name() + "': mass must be above 0; using 1");
        mass_ = 1;
    }
    drag_ = std::max(0.0f, drag_);
    angularDrag_ = std::max(0.0f, angularDrag_);
    PhysicsWorld::of(engine()).internals().add(*this);
}

void RigidBody::destroyed() {
    // slot_ stays set while remove() runs and is cleared even if the engine has no physics world.
    if (slot_)
        if (auto* world = engine().system<PhysicsWorld>()) world->internals().remove(*this);
    slot_ = nullptr;
}

void RigidBody::putAway() {
    if (slot_)
        if (auto* world = engine().system<PhysicsWorld>()) world->internals().putAway(*this);
    // With slot_ null, a later destroyed() leaves the world alone; thrownAway() goes by stored_
    // instead.
    slot_ = nullptr;
}

void RigidBody::thrownAway() {
    if (stored_)
        if (auto* world = engine().system<PhysicsWorld>()) world->internals().throwAway(*this);
    stored_ = nullptr;
}

// Run-time state such as velocity_ and constraints_ is not registered.
void RigidBody::describe(Describe<RigidBody>& d) {
    d.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("isKinematic", &RigidBody::isKinematic_)
        .field("interpolate", &RigidBody::interpolate_)
        .field("freezePositionX", &RigidBody::freezePositionX_)
        .field("freezePositionY", &RigidBody::freezePositionY_)
        .field("freezePositionZ", &RigidBody::freezePositionZ_)
        .field("freezeRotationX", &RigidBody::freezeRotationX_)
        .field("freezeRotationY", &RigidBody::freezeRotationY_)
        .field("freezeRotationZ", &RigidBody::freezeRotationZ_)
        .method("wakeUp", &RigidBody::wakeUp);
}

ROLLWAY_REGISTER(RigidBody)

}  // namespace rollway
