// Platforms laid and recycled by the hundred: colliders come and go without leaks, and
// bodies gather the colliders below them.

#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "platform/core/Log.h"

using namespace rollway;
using namespace rollway::test;

namespace {

// A platform: a root with ground boxes, side walls, a recycle trigger and a pick-up group.
ObjectRef platform(PhysicsScene& s, float z) {
    ObjectRef root = s.engine.createObject("platform");
    root->setPosition({0, 0, z});
    for (int i = 0; i < 40; ++i) {
        ObjectRef piece = s.engine.createObject("piece", root);
        piece->setLocalPosition({(i % 2 ? 4.0f : -4.0f), 0.5f, float(i)});
        piece->add<BoxCollider>().setSize({0.5f, 1, 1});
    }
    ObjectRef ground = s.engine.createObject("ground", root);
    ground->setTag("Ground");
    ground->setLocalPosition({0, -0.5f, 20});
    ground->add<BoxCollider>().setSize({8, 1, 40});
    ObjectRef recycle = s.engine.createObject("recycle", root);
    recycle->setLocalPosition({0, 1, 30});
    auto& r = recycle->add<BoxCollider>();
    r.setSize({8, 4, 1});
    r.setTrigger(true);
    return root;
}

}  // namespace

TEST(ColliderLifecycle, RecyclingPlatformsLeavesNothingBehind) {
    PhysicsScene s;
    ObjectRef tyre = s.tyre("tyre", {0, 0.5f, 1});
    std::vector<ObjectRef> chain;
    for (int i = 0; i < 3; ++i) chain.push_back(platform(s, i * 40.0f));
    s.steps(1);
    const int perChain = s.world.bulletObjects();
    EXPECT_EQ(perChain, 3 * 42 + 1);
    for (int round = 0; round < 50; ++round) {
        s.engine.destroy(chain.front());
        chain.erase(chain.begin());
        chain.push_back(platform(s, (round + 3) * 40.0f));
        s.steps(2);
        ASSERT_EQ(s.world.bulletObjects(), perChain) << "round " << round;
    }
    EXPECT_EQ(s.world.collidersInWorld(), std::size_t(3 * 42 + 1));
    EXPECT_EQ(tyre->find<CylinderCollider>()->attachedBody(), tyre->find<RigidBody>());
}

TEST(ColliderLifecycle, DeactivatedGroupsLeaveTheWorldAndReturn) {
    PhysicsScene s;
    ObjectRef group = s.engine.createObject("pickups");
    for (int i = 0; i < 5; ++i) {
        ObjectRef coin = s.engine.createObject("coin", group);
        coin->setLocalPosition({0, 0, float(i)});
        coin->add<SphereCollider>().setTrigger(true);
    }
    s.steps(1);
    EXPECT_EQ(s.world.collidersInWorld(), 5u);
    group->setActive(false);
    s.steps(1);
    EXPECT_EQ(s.world.collidersInWorld(), 0u);
    group->setActive(true);
    s.steps(1);
    EXPECT_EQ(s.world.collidersInWorld(), 5u);
}

TEST(ColliderLifecycle, ABodyGathersTheCollidersOfItsObjectAndChildren) {
    PhysicsScene s;
    s.box("ground", {0, -0.5f, 0}, {20, 1, 20});
    // A dumbbell: two spheres on children of one body, added before the body.
    ObjectRef root = s.engine.createObject("dumbbell");
    root->setPosition({0, 3, 0});
    for (float x : {-1.0f, 1.0f}) {
        ObjectRef end = s.engine.createObject("end", root);
        end->setLocalPosition({x, 0, 0});
        end->add<SphereCollider>().setRadius(0.5f);
    }
    s.steps(1);
    EXPECT_EQ(s.world.bulletObjects(), 3);   // static until a body claims them
    root->add<RigidBody>();
    s.steps(100);
    EXPECT_EQ(s.world.bulletObjects(), 2);   // the ground and one compound body
    EXPECT_NEAR(root->position().y, 0.5f, 0.05f);   // both ends rest on the ground
    EXPECT_NEAR(root->child(0)->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(root->child(1)->position().y, 0.5f, 0.05f);
}

TEST(ColliderLifecycle, KinematicPropPushesAndStaticMoverIsReported) {
    PhysicsScene s;
    Log::clearHistory();
    s.box("ground", {0, -0.5f, 0}, {40, 1, 40});
    ObjectRef ball = s.sphereBody("ball", {0, 0.5f, 5}, 0.5f);
    ObjectRef car = s.engine.createObject("car");
    car->setPosition({0, 0.5f, 0});
    car->add<BoxCollider>().setSize({2, 1, 2});
    car->add<RigidBody>().setKinematic(true);
    s.steps(10);
    for (int i = 0; i < 50; ++i) {   // the car drives forward at 5 units/s
        car->setPosition(car->position() + Vec3{0, 0, 0.1f});
        s.steps(1);
    }
    EXPECT_GT(ball->position().z, 6.4f);   // pushed ahead of the car's front at 6
    EXPECT_GT(ball->find<RigidBody>()->velocity().z, 1.0f);
    EXPECT_NEAR(car->position().z, 5.0f, 1e-4f);   // nothing pushes a kinematic body back

    // A static collider moved by game code is found, re-placed and reported once.
    ObjectRef wall = s.box("wall", {10, 0.5f, 0}, {1, 1, 1});
    s.steps(2);
    wall->setPosition({10, 0.5f, 30});
    s.steps(int(s.world.collidersInWorld()) + 2);
    const auto hit = s.world.raycast({10, 5, 30}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, wall->ref());
    EXPECT_TRUE(Log::containsSince("static BoxCollider on 'wall' moved", 0));
}

TEST(ColliderLifecycle, BadShapeValuesAreReportedAndSurvived) {
    PhysicsScene s;
    Log::clearHistory();
    ObjectRef o = s.engine.createObject("flat");
    o->add<BoxCollider>().setSize({1, 0, -2});
    auto& c = o->add<CylinderCollider>();
    c.setRadius(-1);
    c.setLayer(40);
    s.steps(1);
    EXPECT_EQ(s.world.collidersInWorld(), 2u);
    EXPECT_EQ(c.layer(), 0);
    EXPECT_TRUE(Log::containsSince("BoxCollider on 'flat' has a height that is not positive", 0));
    EXPECT_TRUE(Log::containsSince("layer 40 is outside 0..31", 0));
}
