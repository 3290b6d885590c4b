// Trigger and contact events: what the behaviours of both objects hear, and when.

#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace rollway;
using namespace rollway::test;

namespace {

// Stay events must come once per step, on every step between begin and end.
void expectStaysBetween(const PhysicsEventLog& log) {
    const auto begin = log.frames("triggerBegin");
    const auto stay = log.frames("triggerStay");
    const auto end = log.frames("triggerEnd");
    ASSERT_EQ(begin.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    ASSERT_EQ(std::int64_t(stay.size()), end[0] - begin[0] - 1);
    for (std::size_t i = 0; i < stay.size(); ++i) EXPECT_EQ(stay[i], begin[0] + 1 + std::int64_t(i));
}

// Collects what it touches, as the tyre's handler collects a coin.
class CoinCollectorProbe : public Behaviour {
    ROLLWAY_BEHAVIOUR(CoinCollectorProbe)
public:
    void triggerBegin(const Collision& c) override { engine().destroy(c.other); }
    static void describe(Describe<CoinCollectorProbe>&) {}
};

// Pulls its object toward whatever stays in its trigger, as the magnet pulls a coin.
class PullProbe : public Behaviour {
    ROLLWAY_BEHAVIOUR(PullProbe)
public:
    void triggerStay(const Collision& c) override {
        const float t = std::min(1.0f, 9 * engine().time().fixedDeltaTime);
        object()->setPosition(object()->position() + (c.other.position() - object()->position()) * t);
    }
    static void describe(Describe<PullProbe>&) {}
};

}  // namespace

ROLLWAY_REGISTER(CoinCollectorProbe)
ROLLWAY_REGISTER(PullProbe)

TEST(ContactEvents, BodyFallingOntoABoxBeginsOnceAndLeavingEndsOnce) {
    PhysicsScene s;
    ObjectRef ground = s.box("ground", {0, 0, 0}, {10, 1, 10}, false, "Ground");
    ObjectRef crate = s.boxBody("crate", {0, 3, 0}, {1, 1, 1});
    auto& groundLog = s.log(ground);
    auto& crateLog = s.log(crate);
    s.steps(150);   // falls, lands, comes to rest
    EXPECT_EQ(crateLog.count("contactBegin", "ground"), 1);
    EXPECT_EQ(groundLog.count("contactBegin", "crate"), 1);
    EXPECT_EQ(crateLog.count("contactEnd"), 0);
    EXPECT_NEAR(crate->position().y, 1.0f, 0.05f);
    // The normal points away from the other collider: up for the crate, down for the ground.
    ASSERT_FALSE(crateLog.entries.empty());
    EXPECT_GT(crateLog.entries.front().normal.y, 0.9f);
    EXPECT_LT(groundLog.entries.front().normal.y, -0.9f);

    auto& rb = *crate->find<RigidBody>();
    rb.setUseGravity(false);
    rb.setVelocity({0, 5, 0});
    s.steps(30);
    EXPECT_EQ(crateLog.count("contactEnd", "ground"), 1);
    EXPECT_EQ(groundLog.count("contactEnd", "crate"), 1);
    EXPECT_EQ(crateLog.count("contactBegin"), 1);
    EXPECT_EQ(crateLog.count("triggerBegin"), 0);
}

TEST(ContactEvents, BodyPassingThroughAVolumeBeginsStaysEveryStepAndEnds) {
    PhysicsScene s;
    ObjectRef volume = s.box("volume", {0, 0, 10}, {2, 2, 2}, true);
    ObjectRef ball = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1, false);
    auto& volumeLog = s.log(volume);
    auto& ballLog = s.log(ball);
    ball->find<RigidBody>()->setVelocity({0, 0, 5});
    s.steps(200);   // 20 units: through and out
    expectStaysBetween(volumeLog);
    expectStaysBetween(ballLog);
    // About (2 + 2 × 0.5) ÷ 5 s inside, i.e. 30 steps.
    EXPECT_NEAR(double(ballLog.count("triggerStay")), 29.0, 3.0);
    EXPECT_EQ(ballLog.count("triggerBegin", "volume"), 1);
    EXPECT_EQ(volumeLog.count("triggerBegin", "ball"), 1);
    // A trigger pushes nothing.
    EXPECT_FLOAT_EQ(ball->find<RigidBody>()->velocity().z, 5.0f);
    EXPECT_EQ(ballLog.count("contactBegin"), 0);
}

TEST(ContactEvents, VolumeDestroyedWhileOverlappedEndsOnceAndSendsNothingAfter) {
    PhysicsScene s;
    ObjectRef volume = s.box("coin", {0, 0, 0}, {2, 2, 2}, true);
    ObjectRef ball = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1, false);
    auto& ballLog = s.log(ball);
    s.steps(5);
    EXPECT_EQ(ballLog.count("triggerBegin"), 1);
    EXPECT_EQ(ballLog.count("triggerStay"), 4);
    s.engine.destroy(volume->ref());
    s.steps(10);
    EXPECT_EQ(ballLog.count("triggerEnd"), 1);
    EXPECT_EQ(ballLog.count("triggerStay"), 4);
    EXPECT_EQ(ballLog.entries.back().kind, "triggerEnd");
    EXPECT_EQ(s.world.touchingPairs(), 0u);
}

TEST(ContactEvents, VolumeDestroyedByAnEventMidFrameEndsAtTheNextStep) {
    // Destroyed in a trigger callback of the first of two steps in one frame: the second
    // step already ends the pair, before the object is freed at the end of the frame.
    PhysicsScene s;
    s.box("coin", {0, 0, 0}, {1, 1, 1}, true);
    ObjectRef ball = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1, false);
    ball->add<CoinCollectorProbe>();
    auto& ballLog = s.log(ball);
    s.engine.runFrame(0.04f);   // two steps
    EXPECT_EQ(ballLog.count("triggerBegin"), 1);
    EXPECT_EQ(ballLog.count("triggerStay"), 0);
    EXPECT_EQ(ballLog.count("triggerEnd"), 1);
    s.steps(5);
    EXPECT_EQ(ballLog.entries.size(), 2u);
}

TEST(ContactEvents, DeactivatedObjectEndsItsOverlapsAndComesBackWithABegin) {
    PhysicsScene s;
    ObjectRef volume = s.box("volume", {0, 0, 0}, {2, 2, 2}, true);
    ObjectRef ball = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1, false);
    auto& volumeLog = s.log(volume);
    auto& ballLog = s.log(ball);
    s.steps(3);
    volume->setActive(false);
    s.steps(3);
    EXPECT_EQ(ballLog.count("triggerEnd"), 1);
    EXPECT_EQ(volumeLog.count("triggerEnd"), 0);   // inactive objects hear nothing
    EXPECT_FALSE(volume->find<BoxCollider>()->inWorld());
    const auto hit = s.world.raycast({0, 5, 0}, {0, -1, 0}, 10, PhysicsWorld::allLayers, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, ball->ref());   // the inactive volume above it is not seen
    volume->setActive(true);
    s.steps(2);
    EXPECT_EQ(ballLog.count("triggerBegin"), 2);
    EXPECT_EQ(volumeLog.count("triggerBegin"), 2);
}

TEST(ContactEvents, DisabledBehaviourHearsNothing) {
    PhysicsScene s;
    s.box("volume", {0, 0, 0}, {2, 2, 2}, true);
    ObjectRef ball = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1, false);
    auto& ballLog = s.log(ball);
    ballLog.enabled = false;
    s.steps(3);
    EXPECT_TRUE(ballLog.entries.empty());
}

TEST(ContactEvents, ChildColliderEventsReachTheColliderAndTheBodysObject) {
    // The tyre's layout: the body on one object, its collider on a child.
    PhysicsScene s;
    s.box("coin", {0, 0, 3}, {1, 1, 1}, true);
    ObjectRef body = s.engine.createObject("rolling body");
    body->add<RigidBody>().setUseGravity(false);
    ObjectRef shell = s.engine.createObject("shell", body);
    shell->add<SphereCollider>().setRadius(0.5f);
    auto& bodyLog = s.log(body);
    auto& shellLog = s.log(shell);
    body->find<RigidBody>()->setVelocity({0, 0, 10});
    s.steps(40);   // 4 units: into the coin and out again
    EXPECT_EQ(shellLog.count("triggerBegin", "coin"), 1);
    EXPECT_EQ(bodyLog.count("triggerBegin", "coin"), 1);
    EXPECT_EQ(bodyLog.count("triggerEnd", "coin"), 1);
    EXPECT_EQ(shell->find<SphereCollider>()->attachedBody(), body->find<RigidBody>());
}

TEST(ContactEvents, TriggerOnABodyMovesWithItAndNeverHitsItsOwnBody) {
    PhysicsScene s;
    ObjectRef post = s.box("post", {0, 0, 6}, {1, 1, 1});
    ObjectRef car = s.sphereBody("car", {0, 0, 0}, 0.5f, 1, false);
    ObjectRef sensor = s.engine.createObject("sensor", car);
    auto& zone = sensor->add<BoxCollider>();
    zone.setSize({1, 1, 1});
    zone.setCentre({0, 0, 2});   // 2 units ahead of the car
    zone.setTrigger(true);
    auto& sensorLog = s.log(sensor);
    auto& postLog = s.log(post);
    car->find<RigidBody>()->setVelocity({0, 0, 5});
    s.steps(60);   // the sensor reaches the post after 0.6 s, the car after 1 s
    ASSERT_EQ(sensorLog.count("triggerBegin", "post"), 1);
    EXPECT_EQ(postLog.count("triggerBegin", "sensor"), 1);
    EXPECT_EQ(sensorLog.count("triggerBegin", "car"), 0);
    ASSERT_EQ(postLog.count("contactBegin", "car"), 1);
    const auto sensed = sensorLog.frames("triggerBegin")[0];
    const auto hit = postLog.frames("contactBegin")[0];
    EXPECT_NEAR(double(hit - sensed), 2.0 / 5 / 0.02, 3);
}

TEST(ContactEvents, ResizingABoxTriggerStartsAnOverlap) {
    // The magnet grows a coin's box to 15 × 15 × 15; a tyre 5 units away is then inside.
    PhysicsScene s;
    ObjectRef coin = s.box("coin", {0, 0, 0}, {1, 1, 1}, true);
    ObjectRef ball = s.sphereBody("ball", {5, 0, 0}, 0.5f, 1, false);
    auto& coinLog = s.log(coin);
    auto& ballLog = s.log(ball);
    s.steps(150);   // long enough for the ball to fall asleep
    EXPECT_TRUE(ball->find<RigidBody>()->isSleeping());
    EXPECT_EQ(ballLog.count("triggerBegin"), 0);
    coin->find<BoxCollider>()->setSize({15, 15, 15});
    s.steps(1);
    EXPECT_EQ(ballLog.count("triggerBegin", "coin"), 1);
    EXPECT_EQ(coinLog.count("triggerBegin", "ball"), 1);
    s.steps(3);
    EXPECT_EQ(ballLog.count("triggerStay"), 3);
    coin->find<BoxCollider>()->setSize({1, 1, 1});
    s.steps(2);
    EXPECT_EQ(ballLog.count("triggerEnd", "coin"), 1);
}

TEST(ContactEvents, HiddenCollidersTouchNothingAndCountAgainOnceShown) {
    // A ball rolls through a switched-off pick-up group and a disabled wall, then meets a
    // wall switched back on.
    PhysicsScene s;
    ObjectRef group = s.engine.createObject("pickups");
    ObjectRef coin = s.box("coin", {0, 0, 3}, {1, 1, 1}, true);
    coin->setParent(group.get());
    ObjectRef ghostWall = s.box("ghost wall", {0, 0, 6}, {3, 3, 0.5f});
    ObjectRef wall = s.box("wall", {0, 0, 12}, {3, 3, 0.5f});
    ObjectRef ball = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1, false);
    auto& ballLog = s.log(ball);
    s.steps(1);
    group->setActive(false);
    ghostWall->find<BoxCollider>()->enabled = false;
    wall->setActive(false);
    ball->find<RigidBody>()->setVelocity({0, 0, 10});
    s.steps(5);
    wall->setActive(true);
    s.steps(60);
    EXPECT_EQ(ballLog.count("triggerBegin"), 0);
    EXPECT_EQ(ballLog.count("contactBegin", "ghost wall"), 0);
    EXPECT_EQ(ballLog.count("contactBegin", "wall"), 1);
    EXPECT_LT(ball->position().z, 12.0f);
}

TEST(ContactEvents, ACoinPulledAcrossLanesIsCollectedByItsPickupTrigger) {
    // The coin's grown box reaches the ball in the next lane; the coin (a static collider
    // moved by game code) flies over, and its pick-up trigger, a child, must fly with it.
    PhysicsScene s;
    for (int i = 0; i < 400; ++i) s.box("far track", {0, -50, 100.0f + i}, {1, 1, 1});   // a track's worth of colliders
    ObjectRef coin = s.box("coin", {0, 0, 10}, {6, 6, 6}, true);
    coin->add<PullProbe>();
    ObjectRef pickup = s.engine.createObject("Pickup", coin);
    pickup->setTag("coin");
    auto& p = pickup->add<BoxCollider>();
    p.setSize({0.9f, 0.9f, 0.9f});
    p.setTrigger(true);
    ObjectRef ball = s.sphereBody("ball", {2.5f, 0, 0}, 0.5f, 1, false);
    auto& ballLog = s.log(ball);
    ball->find<RigidBody>()->setVelocity({0, 0, 8});
    s.steps(150);
    EXPECT_EQ(ballLog.count("triggerBegin", "coin"), 1);
    EXPECT_EQ(ballLog.count("triggerBegin", "Pickup"), 1);
    EXPECT_NEAR(pickup->position().x, ball->position().x, 0.2f);
}
