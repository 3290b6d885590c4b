/*
 * Builds physics scenarios in a headless engine and logs what happens in them. A test places
 * objects through the helpers, which create an object, position it and then attach its collider
 * and, for moving things, a body. It then advances time with steps(), and event callbacks append
 * to the log that the test queries afterwards.
 */
#include "PhysicsTestScene.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace rollway::test {

void PhysicsEventLog::record(const char* kind, const Collision& c) {
    // The name is copied now, so an entry stays readable after the other object is gone; a null
    // other gives "".
    entries.push_back({kind, c.other ? c.other->name() : std::string(), engine().time().frameCount, c.normal});
}

int PhysicsEventLog::count(std::string_view kind) const {
    return int(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.kind == kind; }));
}

// Passing "" as other counts the events recorded without a collider.
int PhysicsEventLog::count(std::string_view kind, std::string_view other) const {
    return int(std::count_if(entries.begin(), entries.end(),
                             [&](const Entry& e) { return e.kind == kind && e.other == other; }));
}

// A frame appears once per matching event, so two in one frame give it twice.
std::vector<std::int64_t> PhysicsEventLog::frames(std::string_view kind) const {
    std::vector<std::int64_t> out;
    for (const Entry& e : entries)
        if (e.kind == kind) out.push_back(e.frame);
    return out;
}

ROLLWAY_REGISTER(PhysicsEventLog)

PhysicsScene::PhysicsScene()
    : engine(EngineConfig{.assetDir = ROLLWAY_ASSET_DIR, .dataDir = {}, .seed = {}, .headless = true}), world(PhysicsWorld::of(engine)) {
    // Only the echo goes quiet: the rolling tyre test still reads its lines from the history.
    Log::setEcho(false);
}

void PhysicsScene::steps(int n) {
    // Zero or a negative n runs nothing.
    for (int i = 0; i < n; ++i) engine.runFrame(engine.time().fixedDeltaTime);
}

ObjectRef PhysicsScene::box(std::string name, Vec3 position, Vec3 size, bool trigger, std::string tag) {
    ObjectRef o = engine.createObject(std::move(name));
    o->setPosition(position);
    o->setTag(std::move(tag));
    auto& c = o->add<BoxCollider>();
    c.setSize(size);
    c.setTrigger(trigger);
    return o;
}

ObjectRef PhysicsScene::sphereBody(std::string name, Vec3 position, float radius, float mass, bool gravity) {
    ObjectRef o = engine.createObject(std::move(name));
    o->setPosition(position);
    o->add<SphereCollider>().setRadius(radius);
    auto& rb = o->add<RigidBody>();
    rb.setMass(mass);
    rb.setUseGravity(gravity);
    return o;
}

ObjectRef PhysicsScene::boxBody(std::string name, Vec3 position, Vec3 size, float mass) {
    ObjectRef o = engine.createObject(std::move(name));
    o->setPosition(position);
    o->add<BoxCollider>().setSize(size);
    o->add<RigidBody>().setMass(mass);
    return o;
}

ObjectRef PhysicsScene::tyre(std::string name, Vec3 position, float radius, float width, float mass) {
    ObjectRef o = engine.createObject(std::move(name));
    o->setPosition(position);
    o->setTag("Tyre");
    auto& c = o->add<CylinderCollider>();
    // Axis 0 is x, so the height set below is the tyre's width.
    c.setAxis(0);
    c.setRadius(radius);
    c.setHeight(width);
    auto& rb = o->add<RigidBody>();
    rb.setMass(mass);
    // Only x stays free: the tyre can roll along z but not steer or tip over.
    rb.setFreezeRotation(false, true, true);
    return o;
}

}  // namespace rollway::test
