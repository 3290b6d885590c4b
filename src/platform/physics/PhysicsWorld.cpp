/*
 * Connects the engine to the Bullet-backed world, which this class owns and to which it forwards
 * most calls. The engine's callbacks drive it: poses are put back before the steps, each step is
 * simulated and followed by its events, and blends are shown at the end. Queries and statistics
 * read that same world, so there is no second copy of its state to keep in line.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletWorld.h"
#include "platform/scene/Engine.h"

namespace rollway {

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (auto* world = engine.system<PhysicsWorld>()) return *world;
    return engine.addSystem(std::make_unique<PhysicsWorld>(engine));
}

PhysicsWorld::PhysicsWorld(Engine& engine) : world_(std::make_unique<physics::World>(engine)) {}

// Defaulted here because the header only declares physics::World, and deleting it through
// unique_ptr needs the complete type.
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return physics::fromBt(world_->dynamics.getGravity()); }

void PhysicsWorld::setGravity(Vec3 gravity) {
    world_->dynamics.setGravity(physics::toBt(gravity));
    // Bullet only tells awake bodies; every body that uses gravity gets it and wakes.
    for (auto& b : world_->bodies) {
        // Bodies skipped by the next line are woken as well.
        b->owner->wakeUp();
        // Kinematic bodies and those that do not use gravity must not be given the new value.
        if (b->inWorld && b->owner->useGravity() && !b->kinematic) b->rigid->setGravity(physics::toBt(gravity));
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, bool includeTriggers) {
    return world_->raycast(origin, direction, maxDistance, layerMask, includeTriggers);
}

void PhysicsWorld::raycastRow(std::span<const Vec3> origins, Vec3 direction, float maxDistance, RayRow& row,
                              std::uint32_t layerMask, bool includeTriggers) {
    world_->raycastRow(origins, direction, maxDistance, layerMask, includeTriggers, row);
}

std::vector<ObjectRef> PhysicsWorld::overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask,
                                                   bool includeTriggers) {
    std::vector<ObjectRef> out;
    world_->overlapSphere(centre, radius, out, layerMask, includeTriggers);
    return out;
}

void PhysicsWorld::overlapSphere(Vec3 centre, float radius, std::vector<ObjectRef>& out, std::uint32_t layerMask,
                                 bool includeTriggers) {
    world_->overlapSphere(centre, radius, out, layerMask, includeTriggers);
}

std::size_t PhysicsWorld::collidersInWorld() const {
    std::size_t n = 0;
    for (const auto& s : world_->colliders) n += s->inWorld && world_->wanted(*s);
    return n;
}

std::size_t PhysicsWorld::bodiesInWorld() const {
    std::size_t n = 0;
    for (const auto& b : world_->bodies) n += b->inWorld;
    return n;
}

// collectEvents() ends by swapping its lists, so the latest pairs are in previous, not in current.
std::size_t PhysicsWorld::touchingPairs() const { return world_->previous.size(); }

// Can be lower than the number of colliders, since the solid parts of one body share a single
// Bullet object.
int PhysicsWorld::bulletObjects() const { return world_->dynamics.getNumCollisionObjects(); }

void PhysicsWorld::beforePhysicsSteps() { world_->backToStepPoses(); }

void PhysicsWorld::physicsStep(float dt) { world_->step(dt); }

void PhysicsWorld::afterPhysicsSteps(float alpha) { world_->showBlends(alpha); }

void PhysicsWorld::afterPhysicsStep() {
    // Collecting comes first because delivery walks the list it fills. All pairs are compared
    // before the first handler runs, so what handlers change cannot alter this step's comparison.
    world_->collectEvents();
    world_->deliverEvents();
}

}  // namespace rollway
