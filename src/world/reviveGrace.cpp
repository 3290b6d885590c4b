#include "world/reviveGrace.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"

namespace rollway {

namespace {
// Around the rolling body, reaching a little ahead: what it can touch before the next step
// at any speed it reaches, in its lane and the lanes beside it.
constexpr float sweepRadius = 3.5f;
constexpr float sweepAhead = 1.5f;
// How far the body must be from an obstacle's box before the obstacle is solid again.
constexpr float clearance = 1.0f;

// The obstacle a solid collider belongs to: its object if tagged "gameOver", else a parent
// so tagged (the side walls), else none.
Object* obstacleOf(Object* o) {
    for (int up = 0; o && up < 2; ++up, o = o->parent())
        if (o->compareTag("gameOver")) return o;
    return nullptr;
}

template <class F>
void eachCollider(Object& o, F&& f) {
    for (const auto& b : o.behaviours())
        if (auto* c = dynamic_cast<Collider*>(b.get())) f(*c);
    for (Object* child : o.children()) eachCollider(*child, f);
}

// How far a hidden obstacle is from the camera's line down the lane before it hides.
constexpr float laneMargin = 0.6f;
// How far the camera must be past an obstacle before it shows again.
constexpr float cameraClearance = 0.5f;

// The ground-plane bounds of an obstacle's boxes: x from..to, z from..to.
struct Extent {
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    bool any() const { return minX <= maxX; }
};
Extent extentOf(Object& obstacle) {
    Extent e;
    eachCollider(obstacle, [&](Collider& c) {
        auto* box = dynamic_cast<BoxCollider*>(&c);
        if (!box) return;
        const Vec3 centre = box->object()->transformPoint(box->centre());
        const Vec3 scale = box->object()->lossyScale();
        const float hx = box->size().x * std::fabs(scale.x) / 2, hz = box->size().z * std::fabs(scale.z) / 2;
        e.minX = std::min(e.minX, centre.x - hx);
        e.maxX = std::max(e.maxX, centre.x + hx);
        e.minZ = std::min(e.minZ, centre.z - hz);
        e.maxZ = std::max(e.maxZ, centre.z + hz);
    });
    return e;
}
}  // namespace

Object* reviveGrace::body() const {
    const RigidBody* rb = object()->findInChildren<RigidBody>();
    return rb ? rb->object() : nullptr;
}

void reviveGrace::begin() {
    timeLeft = graceSeconds;
    blinkClock_ = 0;
    sweep();   // the barrier that stopped the run is right ahead of the new tyre
}

void reviveGrace::physicsStep() {
    if (timeLeft > 0) sweep();
    else if (!passing_.empty()) release(false);
    if (!hidden_.empty()) showPassed(false);
}

void reviveGrace::frame() {
    if (timeLeft <= 0) return;
    timeLeft = std::max(0.0f, timeLeft - engine().time().deltaTime);
    blinkClock_ += engine().time().deltaTime;
    const bool shown = timeLeft <= 0 || std::fmod(blinkClock_, 2 * blinkInterval) >= blinkInterval;
    looks.setActive(shown);
}

void reviveGrace::sweep() {
    Object* b = body();
    if (!b) return;
    const Vec3 centre = b->position() + Vec3{0, 0, sweepAhead};
    for (const ObjectRef& hit : PhysicsWorld::of(engine()).overlapSphere(centre, sweepRadius, PhysicsWorld::allLayers, false)) {
        Object* obstacle = obstacleOf(hit.get());
        if (!obstacle) continue;
        auto known = std::find_if(passing_.begin(), passing_.end(), [&](const Passing& p) { return p.obstacle.get() == obstacle; });
        if (known != passing_.end()) continue;
        Passing p{obstacle->ref(), {}};
        eachCollider(*obstacle, [&](Collider& c) {
            if (c.isTrigger() || !c.enabled) return;
            c.enabled = false;
            p.colliders.push_back(Ref<Collider>(&c));
        });
        passing_.push_back(std::move(p));
        hideIfInView(*obstacle);
    }
}

void reviveGrace::hideIfInView(Object& obstacle) {
    const Object* b = body();
    const Extent e = extentOf(obstacle);
    if (!b || !e.any()) return;
    const float x = b->position().x;
    if (x < e.minX - laneMargin || x > e.maxX + laneMargin) return;
    obstacle.setActive(false);
    hidden_.push_back({obstacle.ref(), e.maxZ});
}

void reviveGrace::showPassed(bool all) {
    ObjectRef camera = engine().findWithTag("MainCamera");
    const float cameraZ = camera ? camera->position().z : 1e9f;
    std::erase_if(hidden_, [&](const Hidden& h) {
        if (!all && cameraZ < h.farZ + cameraClearance) return false;
        h.obstacle.setActive(true);
        return true;
    });
}

bool reviveGrace::clearOf(const Object& obstacle) const {
    const Object* b = body();
    if (!b) return true;
    const Vec3 at = b->position();
    bool clear = true;
    eachCollider(const_cast<Object&>(obstacle), [&](Collider& c) {
        auto* box = dynamic_cast<BoxCollider*>(&c);
        if (!box) return;
        const Vec3 centre = box->object()->transformPoint(box->centre());
        const Vec3 scale = box->object()->lossyScale();
        const Vec3 half{box->size().x * std::fabs(scale.x) / 2, box->size().y * std::fabs(scale.y) / 2,
                        box->size().z * std::fabs(scale.z) / 2};
        const bool inside = std::fabs(at.x - centre.x) < half.x + clearance && std::fabs(at.z - centre.z) < half.z + clearance;
        clear = clear && !inside;
    });
    return clear;
}

void reviveGrace::release(bool all) {
    std::erase_if(passing_, [&](Passing& p) {
        Object* obstacle = p.obstacle.get();
        if (obstacle && !all && !clearOf(*obstacle)) return false;
        for (const Ref<Collider>& c : p.colliders)
            if (Collider* collider = c.get()) collider->enabled = true;
        return true;
    });
}

void reviveGrace::destroyed() {
    release(true);
    showPassed(true);
}

void reviveGrace::describe(Describe<reviveGrace>& d) {
    d.field("graceSeconds", &reviveGrace::graceSeconds)
        .field("blinkInterval", &reviveGrace::blinkInterval)
        .field("looks", &reviveGrace::looks)
        .field("timeLeft", &reviveGrace::timeLeft);
}

ROLLWAY_REGISTER(reviveGrace)

}  // namespace rollway
