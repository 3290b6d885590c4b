// One physics step of a world shaped like the game's: 1,500 static boxes over 1,300 units
// of track (ground, side walls, obstacles in the outer lanes), 150 coin triggers in the
// middle lane and one tyre (a cylinder along x) rolling through them at about 30 units/s.
//
// The game's track is laid in pieces: 300 ground boxes end to end. Raw Bullet hops at
// every seam (our layer smooths them), so for the overhead ratio both runs use the same
// counts with the ground in 5 long boxes, and the same world is built and stepped with
// Bullet directly, configured as our layer configures it.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"

using namespace rollway;

namespace {

constexpr float step = 0.02f;
constexpr float trackLength = 1300;
constexpr int groundBoxes = 300;
constexpr float segment = trackLength / groundBoxes;
constexpr float cruise = 30;

struct Box {
    Vec3 position, size;
    bool trigger;
};

// `groundPieces` ground boxes, 2 × 150 side walls, obstacles in the outer lanes up to 1,500
// solid boxes; 150 coins in the middle lane.
std::vector<Box> track(int groundPieces) {
    std::vector<Box> boxes;
    const float piece = trackLength / float(groundPieces);
    for (int i = 0; i < groundPieces; ++i) boxes.push_back({{0, -0.5f, (i + 0.5f) * piece}, {9, 1, piece}, false});
    const float wall = trackLength / 150;
    for (int i = 0; i < 150; ++i) {
        boxes.push_back({{-4.75f, 0.5f, (i + 0.5f) * wall}, {0.5f, 1, wall}, false});
        boxes.push_back({{4.75f, 0.5f, (i + 0.5f) * wall}, {0.5f, 1, wall}, false});
    }
    const int obstacles = 1500 - int(boxes.size());
    for (int i = 0; i < obstacles; ++i)
        boxes.push_back({{i % 2 ? 2.5f : -2.5f, 0.5f, 2 + (i / 2) * (trackLength - 4) / float(obstacles / 2)}, {1, 1, 1}, false});
    for (int i = 0; i < 150; ++i) boxes.push_back({{0, 0.5f, 5 + i * (trackLength - 10) / 150}, {1, 1, 1}, true});
    return boxes;
}

// --- through our layer --------------------------------------------------------------------------------

struct LayerWorld {
    Engine engine{EngineConfig{.assetDir = ROLLWAY_ASSET_DIR, .dataDir = {}, .seed = {}, .headless = true}};
    PhysicsWorld& world = PhysicsWorld::of(engine);
    ObjectRef tyre;
    RigidBody* body = nullptr;

    explicit LayerWorld(int groundPieces) {
        Log::setEcho(false);
        for (const Box& b : track(groundPieces)) {
            ObjectRef o = engine.createObject(b.trigger ? "coin" : "Ground");
            o->setPosition(b.position);
            auto& c = o->add<BoxCollider>();
            c.setSize(b.size);
            c.setTrigger(b.trigger);
        }
        tyre = engine.createObject("tyre");
        tyre->setPosition({0, 0.5f, 1});
        auto& cylinder = tyre->add<CylinderCollider>();
        cylinder.setAxis(0);
        cylinder.setRadius(0.5f);
        cylinder.setHeight(0.4f);
        body = &tyre->add<RigidBody>();
        body->setFreezeRotation(false, true, true);
        body->setVelocity({0, 0, cruise});
        for (int i = 0; i < 100; ++i) stepOnce();
    }

    void stepOnce() {
        if (body->speed() < cruise) body->addForce({0, 0, 20});
        if (tyre->position().z > trackLength - 50) tyre->setPosition({0, tyre->position().y, 5});
        world.physicsStep(step);
        world.afterPhysicsStep();
    }
};

// Arg: ground pieces (300: the game's seamed track; 5: the world of the ratio).
void PhysicsStepThroughOurLayer(benchmark::State& state) {
    LayerWorld w(int(state.range(0)));
    float lowest = 1;
    for (auto _ : state) {
        w.stepOnce();
        lowest = std::min(lowest, w.tyre->position().y);
    }
    state.counters["colliders"] = double(w.world.collidersInWorld());
    state.counters["speed"] = w.body->speed();
    state.counters["lowestY"] = lowest;
}
BENCHMARK(PhysicsStepThroughOurLayer)->Arg(300)->Arg(5)->Unit(benchmark::kMicrosecond);

// The same step inside a whole engine frame (behaviour hooks of 1,651 objects included).
void EngineFrameWithOnePhysicsStep(benchmark::State& state) {
    LayerWorld w(300);
    for (auto _ : state) {
        if (w.body->speed() < cruise) w.body->addForce({0, 0, 20});
        if (w.tyre->position().z > trackLength - 50) w.tyre->setPosition({0, w.tyre->position().y, 5});
        w.engine.runFrame(step);
    }
}
BENCHMARK(EngineFrameWithOnePhysicsStep)->Unit(benchmark::kMicrosecond);

// The ground probe: a 0.9-unit ray down from just above the tyre.
void GroundProbeRay(benchmark::State& state) {
    LayerWorld w(300);
    int grounded = 0;
    for (auto _ : state) {
        const auto hit = w.world.raycast(w.tyre->position() + Vec3{0, 0.3f, 0}, {0, -1, 0}, 0.9f);
        grounded += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["grounded"] = double(grounded) / double(state.iterations());
}
BENCHMARK(GroundProbeRay)->Unit(benchmark::kMicrosecond);

// Recycling a platform: 100 static colliders added ahead, 100 removed behind, one step each.
void RecycleOneHundredColliders(benchmark::State& state) {
    LayerWorld w(300);
    float z = trackLength;
    ObjectRef old;
    for (auto _ : state) {
        ObjectRef root = w.engine.createObject("platform");
        root->setPosition({0, 0, z});
        for (int i = 0; i < 100; ++i) {
            ObjectRef piece = w.engine.createObject("piece", root);
            piece->setLocalPosition({float(i % 10) - 5, 0, float(i / 10) * 3});
            piece->add<BoxCollider>().setSize({0.8f, 1, 2});
        }
        w.engine.destroy(old);
        w.engine.runFrame(step);   // the destruction happens at the end of this frame
        old = root;
        z += 30;
    }
    state.counters["bulletObjects"] = w.world.bulletObjects();
}
BENCHMARK(RecycleOneHundredColliders)->Unit(benchmark::kMicrosecond);

// --- Bullet directly ----------------------------------------------------------------------------------------

struct BulletOnly {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btCylinderShapeX cylinder{btVector3(0.2f, 0.5f, 0.5f)};
    std::unique_ptr<btRigidBody> tyre;

    BulletOnly() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        for (const Box& b : track(5)) {
            auto shape = std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f);
            shape->setMargin(std::min(0.04f, 0.2f * std::min({b.size.x, b.size.y, b.size.z}) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape.get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.position.x, b.position.y, b.position.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (b.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            o->forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(o));
        }
        cylinder.setMargin(0.04f);
        btVector3 inertia;
        cylinder.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &cylinder, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 1));
        tyre = std::make_unique<btRigidBody>(info);
        tyre->setAngularFactor(btVector3(1, 0, 0));
        tyre->setSleepingThresholds(0.05f, 0.05f);
        tyre->setCcdMotionThreshold(0.2f);
        tyre->setCcdSweptSphereRadius(0.18f);
        tyre->setLinearVelocity(btVector3(0, 0, cruise));
        world.addRigidBody(tyre.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        for (int i = 0; i < 100; ++i) stepOnce();
    }

    ~BulletOnly() {
        world.removeRigidBody(tyre.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void stepOnce() {
        if (tyre->getLinearVelocity().length() < cruise) tyre->applyCentralForce(btVector3(0, 0, 20));
        if (tyre->getWorldTransform().getOrigin().z() > trackLength - 50) {
            btTransform t = tyre->getWorldTransform();
            t.getOrigin().setZ(5);
            tyre->setCenterOfMassTransform(t);
        }
        world.stepSimulation(step, 0);
    }
};

void PhysicsStepWithBulletDirectly(benchmark::State& state) {
    BulletOnly w;

    for (auto _ : state) w.stepOnce();
    state.counters["speed"] = w.tyre->getLinearVelocity().length();
}
BENCHMARK(PhysicsStepWithBulletDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace
