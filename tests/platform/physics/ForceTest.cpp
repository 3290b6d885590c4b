// Continuous forces, mass and constraints: what one step does to a body's velocity.

#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace rollway;
using namespace rollway::test;

namespace {

// Adds its force in every frame step, as the tyre's drive does.
class FrameDriveProbe : public Behaviour {
    ROLLWAY_BEHAVIOUR(FrameDriveProbe)
public:
    Vec3 force;
    int frames = 0;
    void frame() override {
        ++frames;
        object()->find<RigidBody>()->addForce(force);
    }
    static void describe(Describe<FrameDriveProbe>&) {}
};
ROLLWAY_REGISTER(FrameDriveProbe)

}  // namespace

TEST(Force, OneStepChangesVelocityByForceOverMassTimesStep) {
    PhysicsScene s;
    ObjectRef o = s.sphereBody("ball", {0, 10, 0}, 0.5f, 2.0f, false);
    auto& rb = *o->find<RigidBody>();
    s.steps(1);
    rb.addForce({10, 0, -4});
    s.steps(1);
    // 10 ÷ 2 × 0.02 and −4 ÷ 2 × 0.02.
    EXPECT_FLOAT_EQ(rb.velocity().x, 0.1f);
    EXPECT_FLOAT_EQ(rb.velocity().z, -0.04f);
    EXPECT_FLOAT_EQ(rb.velocity().y, 0.0f);
    // The force was cleared: another step keeps the velocity.
    s.steps(1);
    EXPECT_FLOAT_EQ(rb.velocity().x, 0.1f);
}

TEST(Force, GravityActsAsAContinuousForce) {
    PhysicsScene s;
    ObjectRef o = s.sphereBody("ball", {0, 10, 0}, 0.5f, 3.0f);
    s.steps(1);
    EXPECT_FLOAT_EQ(o->find<RigidBody>()->velocity().y, -9.81f * 0.02f);
}

TEST(Force, AFramesForceActsOnceHoweverManyStepsFollow) {
    // Frame lengths giving 1, 2 and 0-then-1 physics steps after the force is added.
    struct Case { const char* name; std::vector<float> frames; };
    const Case cases[] = {{"one step", {0.02f}}, {"two steps", {0.04f}}, {"no step, then one", {0.01f, 0.01f}}};
    for (const Case& c : cases) {
        PhysicsScene s;
        ObjectRef o = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1.0f, false);
        auto& rb = *o->find<RigidBody>();
        s.steps(1);
        rb.addForce({0, 0, 50});
        for (float f : c.frames) s.engine.runFrame(f);
        EXPECT_FLOAT_EQ(rb.velocity().z, 1.0f) << c.name;   // 50 ÷ 1 × 0.02, once
        EXPECT_EQ(rb.pendingForce(), Vec3::zero()) << c.name;
    }
}

TEST(Force, ForcesOfOneFrameAddUp) {
    PhysicsScene s;
    ObjectRef o = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1.0f, false);
    auto& drive = o->add<FrameDriveProbe>();
    drive.force = {0, 0, 25};
    // Frame step 1 adds 25; frame 2 (0.04 s: two steps) acts on it once, then adds 25 more.
    s.steps(1);
    s.engine.runFrame(0.04f);
    EXPECT_FLOAT_EQ(o->find<RigidBody>()->velocity().z, 0.5f);
    EXPECT_EQ(drive.frames, 2);
}

TEST(Force, MassChangeTakesEffectAtTheNextStep) {
    PhysicsScene s;
    ObjectRef o = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1.0f, false);
    auto& rb = *o->find<RigidBody>();
    s.steps(1);
    rb.setMass(4);
    rb.addForce({20, 0, 0});
    s.steps(1);
    EXPECT_FLOAT_EQ(rb.velocity().x, 0.1f);   // 20 ÷ 4 × 0.02
    rb.setMass(0.12f);
    rb.addForce({20, 0, 0});
    s.steps(1);
    EXPECT_FLOAT_EQ(rb.velocity().x, 0.1f + 20 / 0.12f * 0.02f);
}

TEST(Force, MassChangeKeepsTheInertiaInProportion) {
    // Two tyres on the ground, pushed with a force proportional to their mass: if the
    // inertia follows the mass they roll alike. (Had the changed one kept the inertia of
    // its old mass, it would accelerate about 30 % faster.)
    PhysicsScene s;
    s.box("ground", {0, -0.5f, 20}, {20, 1, 60}, false, "Ground");
    ObjectRef steady = s.tyre("steady", {-3, 0.5f, 0});
    ObjectRef changed = s.tyre("changed", {3, 0.5f, 0});
    s.steps(20);   // settle on the ground
    changed->find<RigidBody>()->setMass(3);
    for (int i = 0; i < 60; ++i) {
        steady->find<RigidBody>()->addForce({0, 0, 3 * 1.0f});
        changed->find<RigidBody>()->addForce({0, 0, 3 * 3.0f});
        s.steps(1);
    }
    const float a = steady->find<RigidBody>()->velocity().z;
    const float b = changed->find<RigidBody>()->velocity().z;
    EXPECT_GT(a, 1.0f);
    EXPECT_NEAR(b, a, 0.02f * a);
    // Rolling, not sliding: a solid cylinder under a force F accelerates at F ÷ 1.5 m.
    EXPECT_NEAR(a, 3.0f / 1.5f * 60 * 0.02f, 0.05f * a);
}

TEST(Force, FrozenAxesDoNotMove) {
    PhysicsScene s;
    ObjectRef o = s.sphereBody("ball", {0, 5, 0}, 0.5f, 1.0f, true);
    auto& rb = *o->find<RigidBody>();
    rb.setFreezePosition(false, true, false);
    rb.addForce({10, 10, 0});
    s.steps(5);
    EXPECT_FLOAT_EQ(o->position().y, 5.0f);     // gravity and the push along y are frozen out
    EXPECT_GT(o->position().x, 0.0f);
    rb.clearConstraints();
    s.steps(5);
    EXPECT_LT(o->position().y, 5.0f);
}

TEST(Force, VelocityWrittenByGameCodeIsUsedAndReadBack) {
    PhysicsScene s;
    ObjectRef o = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1.0f, false);
    auto& rb = *o->find<RigidBody>();
    rb.setVelocity({0, 0, 10});
    EXPECT_EQ(rb.velocity(), (Vec3{0, 0, 10}));
    s.steps(5);
    EXPECT_NEAR(o->position().z, 1.0f, 1e-5f);
    rb.setVelocity(rb.velocity() * 0.5f);
    s.steps(5);
    EXPECT_NEAR(o->position().z, 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(rb.speed(), 5.0f);
}

TEST(Force, DragTakesItsShareOfTheVelocityEachStep) {
    PhysicsScene s;
    ObjectRef o = s.sphereBody("ball", {0, 0, 0}, 0.5f, 1.0f, false);
    auto& rb = *o->find<RigidBody>();
    rb.setDrag(2);
    rb.setVelocity({0, 0, 10});
    s.steps(1);
    EXPECT_NEAR(rb.velocity().z, 10 * (1 - 2 * 0.02f), 1e-4f);
}

TEST(Force, BadValuesAreRefusedAndReported) {
    PhysicsScene s;
    ObjectRef o = s.sphereBody("ball", {0, 0, 0}, 0.5f, 2.0f, false);
    auto& rb = *o->find<RigidBody>();
    rb.setMass(0);
    rb.setMass(-1);
    EXPECT_EQ(rb.mass(), 2.0f);
    rb.addForce({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_EQ(rb.pendingForce(), Vec3::zero());
    s.steps(1);
    EXPECT_EQ(rb.velocity(), Vec3::zero());
}
