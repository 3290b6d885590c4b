#pragma once
// A small world for physics scenarios: an engine, its physics world, helpers that place
// colliders and bodies, and a behaviour that records the events its object receives.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WedgeCollider.h"
#include "platform/scene/Engine.h"

namespace rollway::test {

// Every physics event its object receives, in order, with the frame it came in.
class PhysicsEventLog : public Behaviour {
    ROLLWAY_BEHAVIOUR(PhysicsEventLog)
public:
    struct Entry {
        std::string kind;
        std::string other;       // the other collider's object ("" once it is gone)
        std::int64_t frame;
        Vec3 normal;
    };
    std::vector<Entry> entries;

    int count(std::string_view kind) const;
    int count(std::string_view kind, std::string_view other) const;
    std::vector<std::int64_t> frames(std::string_view kind) const;

    void triggerBegin(const Collision& c) override { record("triggerBegin", c); }
    void triggerStay(const Collision& c) override { record("triggerStay", c); }
    void triggerEnd(const Collision& c) override { record("triggerEnd", c); }
    void contactBegin(const Collision& c) override { record("contactBegin", c); }
    void contactEnd(const Collision& c) override { record("contactEnd", c); }
    static void describe(Describe<PhysicsEventLog>&) {}

private:
    void record(const char* kind, const Collision& c);
};

struct PhysicsScene {
    PhysicsScene();

    Engine engine;
    PhysicsWorld& world;

    // One physics step per frame (frames of exactly the step length).
    void steps(int n);

    ObjectRef box(std::string name, Vec3 position, Vec3 size, bool trigger = false, std::string tag = "Untagged");
    ObjectRef sphereBody(std::string name, Vec3 position, float radius, float mass = 1, bool gravity = true);
    ObjectRef boxBody(std::string name, Vec3 position, Vec3 size, float mass = 1);
    // The tyre: a cylinder along x on a body.
    ObjectRef tyre(std::string name, Vec3 position, float radius = 0.5f, float width = 0.4f, float mass = 1);
    PhysicsEventLog& log(ObjectRef o) { return o->add<PhysicsEventLog>(); }
};

}  // namespace rollway::test
