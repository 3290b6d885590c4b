// The same scene and the same input give the same run: two engines side by side.

#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsTestScene.h"
#include "platform/math/Smoothing.h"

using namespace rollway;
using namespace rollway::test;

namespace {

// The tyre's drive and lane glide in small: a force each frame, the x eased toward a lane
// each physics step, lanes switched on a schedule.
class DriveAndGlide : public Behaviour {
    ROLLWAY_BEHAVIOUR(DriveAndGlide)
public:
    float lane = 0;
    Vec3 glide;
    std::vector<Vec3> stepPoses;   // where each physics step found the body
    void frame() override {
        auto* rb = object()->find<RigidBody>();
        if (rb->speed() < 20) rb->addForce({0, 0, 40 * engine().time().deltaTime * 60});
        const auto f = engine().time().frameCount;
        if (f % 90 == 30) lane = lane < 1 ? 2.5f : -2.5f;
    }
    void physicsStep() override {
        const float dt = engine().time().fixedDeltaTime;
        Vec3 p = object()->position();
        stepPoses.push_back(p);
        p = smoothDamp(p, Vec3{lane, p.y, p.z}, glide, 10 * dt, noSpeedLimit, dt);
        object()->setPosition({p.x, object()->position().y, object()->position().z});
    }
    static void describe(Describe<DriveAndGlide>&) {}
};

}  // namespace

ROLLWAY_REGISTER(DriveAndGlide)

namespace {

struct TyreRun {
    PhysicsScene scene;
    ObjectRef tyre;
    PhysicsEventLog* events;

    TyreRun() {
        for (int i = 0; i < 40; ++i) scene.box("ground", {0, -0.5f, i * 10.0f}, {8, 1, 10}, false, "Ground");
        for (int i = 0; i < 30; ++i) scene.box("coin", {(i % 3 - 1) * 2.5f, 0.5f, 5 + i * 7.0f}, {1, 1, 1}, true, "coin");
        for (int i = 0; i < 8; ++i) scene.box("block", {(i % 2 ? 3.6f : -3.6f), 0.5f, 20 + i * 40.0f}, {0.5f, 1, 2});
        tyre = scene.tyre("tyre", {0, 0.5f, 0});
        tyre->find<RigidBody>()->setDrag(0.1f);
        tyre->add<DriveAndGlide>();
        events = &scene.log(tyre);
    }
};

std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

TEST(Determinism, TwoEnginesGiveTheSameRunStepForStep) {
    TyreRun a, b;
    // Uneven frame lengths: some frames have no physics step, some two.
    const float frames[] = {1 / 60.0f, 1 / 30.0f, 1 / 90.0f, 1 / 60.0f, 0.045f};
    for (int i = 0; i < 600; ++i) {
        const float dt = frames[i % 5];
        a.scene.engine.runFrame(dt);
        b.scene.engine.runFrame(dt);
        const Vec3 pa = a.tyre->position(), pb = b.tyre->position();
        const Quat ra = a.tyre->rotation(), rb2 = b.tyre->rotation();
        ASSERT_EQ(bits(pa.x), bits(pb.x)) << "frame " << i;
        ASSERT_EQ(bits(pa.y), bits(pb.y)) << "frame " << i;
        ASSERT_EQ(bits(pa.z), bits(pb.z)) << "frame " << i;
        ASSERT_EQ(bits(ra.x), bits(rb2.x)) << "frame " << i;
        ASSERT_EQ(bits(ra.w), bits(rb2.w)) << "frame " << i;
        ASSERT_EQ(bits(a.tyre->find<RigidBody>()->velocity().z), bits(b.tyre->find<RigidBody>()->velocity().z))
            << "frame " << i;
    }
    // The run went somewhere and met things on the way.
    EXPECT_GT(a.tyre->position().z, 60.0f);
    EXPECT_GT(a.events->count("triggerBegin", "coin"), 3);
    ASSERT_EQ(a.events->entries.size(), b.events->entries.size());
    for (std::size_t i = 0; i < a.events->entries.size(); ++i) {
        EXPECT_EQ(a.events->entries[i].kind, b.events->entries[i].kind);
        EXPECT_EQ(a.events->entries[i].frame, b.events->entries[i].frame);
    }
}

// Interpolation changes what is drawn, never what is simulated: the same velocities, the
// same poses at every physics step and the same events, with the tyre's body shown as a
// blend between steps or not.
TEST(Determinism, AnInterpolatedBodyRunsTheSameSimulation) {
    TyreRun plain, smooth;
    smooth.tyre->find<RigidBody>()->setInterpolate(true);
    const float frames[] = {1 / 60.0f, 1 / 30.0f, 1 / 90.0f, 1 / 60.0f, 0.045f};
    int blended = 0;
    for (int i = 0; i < 600; ++i) {
        const float dt = frames[i % 5];
        plain.scene.engine.runFrame(dt);
        smooth.scene.engine.runFrame(dt);
        const Vec3 va = plain.tyre->find<RigidBody>()->velocity(), vb = smooth.tyre->find<RigidBody>()->velocity();
        ASSERT_EQ(bits(va.x), bits(vb.x)) << "frame " << i;
        ASSERT_EQ(bits(va.z), bits(vb.z)) << "frame " << i;
        blended += !(plain.tyre->position() == smooth.tyre->position());
    }
    EXPECT_GT(blended, 300) << "the smooth tyre was drawn where the plain one was nearly every frame";
    auto* a = plain.tyre->find<DriveAndGlide>();
    auto* b = smooth.tyre->find<DriveAndGlide>();
    ASSERT_EQ(a->stepPoses.size(), b->stepPoses.size());
    for (std::size_t i = 0; i < a->stepPoses.size(); ++i) {
        ASSERT_EQ(bits(a->stepPoses[i].x), bits(b->stepPoses[i].x)) << "step " << i;
        ASSERT_EQ(bits(a->stepPoses[i].y), bits(b->stepPoses[i].y)) << "step " << i;
        ASSERT_EQ(bits(a->stepPoses[i].z), bits(b->stepPoses[i].z)) << "step " << i;
    }
    ASSERT_EQ(plain.events->entries.size(), smooth.events->entries.size());
    for (std::size_t i = 0; i < plain.events->entries.size(); ++i) {
        EXPECT_EQ(plain.events->entries[i].kind, smooth.events->entries[i].kind);
        EXPECT_EQ(plain.events->entries[i].frame, smooth.events->entries[i].frame);
    }
    EXPECT_GT(plain.events->count("triggerBegin", "coin"), 3);
}
