/*
 * Carries colliders into and out of the physics world and passes property changes on to it.
 * Arrival adds the collider to the world's internals; leaving or being put away clears slot_,
 * which the other methods test before reaching into the world. Setters store the new value first:
 * friction, bounciness and layer are then written straight into the slot, while changes of
 * dimensions, centre, axis or trigger flag go through shapeChanged().
 */
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WedgeCollider.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/BulletWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace rollway {

// --- every collider ---------------------------------------------------------------------------------

void Collider::created() {
    // The layer becomes one bit of a 32-bit mask, so it must be in range before the collider is
    // added: 40 becomes 31 and -3 becomes 0. setLayer() refuses such a value instead.
    if (layer_ < 0 || layer_ > 31) {
        Log::warning("physics: " + classInfo().name + " on '" + object()->name() + "': layer " +
                     std::to_string(layer_) + " is outside 0..31; using " + std::to_string(std::clamp(layer_, 0, 31)));
        layer_ = std::clamp(layer_, 0, 31);
    }
    PhysicsWorld::of(engine()).internals().add(*this);
}

void Collider::destroyed() {
    // Looks the world up with system() because PhysicsWorld::of() would install a new one if none
    // were left.
    if (slot_)
        if (auto* world = engine().system<PhysicsWorld>()) world->internals().remove(*this);
    slot_ = nullptr;
}

void Collider::willBeKept() { PhysicsWorld::of(engine()).internals().reserve(*this); }

void Collider::putAway() {
    if (slot_)
        if (auto* world = engine().system<PhysicsWorld>()) world->internals().putAway(*this);
    slot_ = nullptr;
}

void Collider::thrownAway() {
    // Tests stored_, not slot_, since putAway() leaves slot_ null.
    if (stored_)
        if (auto* world = engine().system<PhysicsWorld>()) world->internals().throwAway(*this);
    stored_ = nullptr;
}

// Setters call this after storing the new value, so the collider handed to the world already holds
// it.
void Collider::shapeChanged() {
    if (slot_)
        if (auto* world = engine().system<PhysicsWorld>()) world->internals().shapeChanged(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCentre(Vec3 centre) {
    if (centre == centre_) return;
    centre_ = centre;
    shapeChanged();
}

void Collider::setFriction(float friction) {
    // Negative friction becomes 0, and so does NaN, because std::max returns its first argument
    // when the comparison fails. There is no upper limit.
    friction_ = std::max(0.0f, friction);
    if (slot_) slot_->friction = friction_;
}

void Collider::setBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    if (slot_) slot_->restitution = bounciness_;
}

void Collider::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::warning("physics: " + classInfo().name + " on '" + (object() ? object()->name() : std::string("?")) +
                     "': layer " + std::to_string(layer) + " is outside 0..31; ignored");
        return;
    }
    layer_ = layer;
    // Layer 3 gives the bit value 8, the form the queries test against their masks. The shift is
    // unsigned so that layer 31 works too.
    if (slot_) slot_->layerBit = 1u << layer;
}

bool Collider::inWorld() const {
    // The enabled and shown state is read live, because a collider switched off since the last
    // step may still be marked as in the world.
    if (!slot_ || !slot_->inWorld || !enabled || !object() || !object()->shown()) return false;
    // A solid part of a body also needs an active slot; triggers and colliders without a body do
    // not.
    return !slot_->body || slot_->trigger || slot_->active;
}

RigidBody* Collider::attachedBody() const { return slot_ && slot_->body ? slot_->body->owner : nullptr; }

// --- the shapes --------------------------------------------------------------------------------------------

void BoxCollider::setSize(Vec3 size) {
    if (size == size_) return;
    size_ = size;
    shapeChanged();
}

void BoxCollider::describe(Describe<BoxCollider>& d) {
    describeCommon(d);
    d.field("size", &BoxCollider::size_);
}

void SphereCollider::setRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    shapeChanged();
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    describeCommon(d);
    d.field("radius", &SphereCollider::radius_);
}

void CylinderCollider::setRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    shapeChanged();
}

void CylinderCollider::setHeight(float height) {
    if (height == height_) return;
    height_ = height;
    shapeChanged();
}

int CylinderCollider::axis() const {
    if (axis_ == "x") return 0;
    if (axis_ == "y") return 1;
    if (axis_ == "z") return 2;
    // shape() calls this const getter each time, so the mutable flag keeps a bad name from being
    // logged over and over.
    if (!axisReported_) {
        Log::warning("physics: CylinderCollider on '" + (object() ? object()->name() : std::string("?")) +
                     "': axis '" + axis_ + "' is not x, y or z; using y");
        axisReported_ = true;
    }
    return 1;
}

void CylinderCollider::setAxis(int axis) {
    static const char* const names[] = {"x", "y", "z"};
    // An index out of range is clamped: -1 gives x and 7 gives z. A stored name such as "q" reads
    // as y but differs from "y", so setAxis(1) still replaces it.
    const std::string name = names[std::clamp(axis, 0, 2)];
    if (name == axis_) return;
    axis_ = name;
    shapeChanged();
}

void CylinderCollider::describe(Describe<CylinderCollider>& d) {
    describeCommon(d);
    d.field("radius", &CylinderCollider::radius_)
        .field("height", &CylinderCollider::height_)
        .field("axis", &CylinderCollider::axis_);
}

void WedgeCollider::setSize(Vec3 size) {
    if (size == size_) return;
    size_ = size;
    shapeChanged();
}

void WedgeCollider::describe(Describe<WedgeCollider>& d) {
    describeCommon(d);
    d.field("size", &WedgeCollider::size_);
}

ROLLWAY_REGISTER(BoxCollider)
ROLLWAY_REGISTER(SphereCollider)
ROLLWAY_REGISTER(CylinderCollider)
ROLLWAY_REGISTER(WedgeCollider)

}  // namespace rollway
