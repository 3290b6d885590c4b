// Interpolated bodies: stepped at 50 Hz, drawn at 60 Hz, they move every frame.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"

using namespace rollway;
using namespace rollway::test;

namespace {

// Where each physics step finds its object: the simulation's own pose.
class StepWatch : public Behaviour {
    ROLLWAY_BEHAVIOUR(StepWatch)
public:
    // One entry per physics step, so the size is also the number of steps run so far and can mark
    // a moment to index from later.
    std::vector<float> z;
    void physicsStep() override { z.push_back(object()->position().z); }
    static void describe(Describe<StepWatch>&) {}
};

}  // namespace

ROLLWAY_REGISTER(StepWatch)

namespace {

constexpr float frame = 1 / 60.0f;
constexpr float speed = 10;

// A ball gliding at 10 units per second with nothing acting on it, and a child riding on it.
struct Glide {
    PhysicsScene scene;
    ObjectRef ball;
    ObjectRef rider;
    StepWatch* watch;
    explicit Glide(bool interpolate) {
        ball = scene.sphereBody("ball", {0, 5, 0}, 0.5f, 1, false);
        auto* rb = ball->find<RigidBody>();
        rb->setAngularDrag(0);
        rb->setInterpolate(interpolate);
        rb->setVelocity({0, 0, speed});
        rider = scene.engine.createObject("rider", ball);
        rider->setLocalPosition({0, 1, 0});
        watch = &ball->add<StepWatch>();
        scene.engine.runFrame(0.02f);   // one step: the glide is under way
    }
    // The drawn z after each of n frames of 1/60 s.
    std::vector<float> frames(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            scene.engine.runFrame(frame);
            out.push_back(ball->position().z);
        }
        return out;
    }
};

// Counts the frames whose z is exactly that of the frame before; `from` is the z before the first
// frame and then trails one behind. From 1, the frames {1, 2, 2} give 2.
int stillFrames(const std::vector<float>& z, float from) {
    int still = 0;
    for (float here : z) {
        still += here == from;
        from = here;
    }
    return still;
}

TEST(Interpolation, StepsAtFiftyHertzDrawnAtSixtyWithoutItEverySixthFrameStandsStill) {
    Glide g(false);
    const float start = g.ball->position().z;
    auto z = g.frames(60);
    // 60 frames of 1/60 s make one second, which holds 50 steps of 0.02 s, so 10 frames get no
    // step and leave z untouched.
    EXPECT_EQ(stillFrames(z, start), 10);
}

TEST(Interpolation, WithItTheBodyMovesTheSameDistanceEveryFrameAndItsChildrenWithIt) {
    Glide g(true);
    float last = g.ball->position().z, lastRider = g.rider->position().z;
    for (int i = 0; i < 60; ++i) {
        g.scene.engine.runFrame(frame);
        const float z = g.ball->position().z;
        // A frame covers 10 ÷ 60, about 0.167 units, while a step covers 0.2: drawing bare step
        // poses would miss this tolerance.
        EXPECT_NEAR(z - last, speed * frame, 1e-3f) << "frame " << i;
        EXPECT_FLOAT_EQ(g.rider->position().z - lastRider, z - last) << "frame " << i;
        last = z;
        lastRider = g.rider->position().z;
    }
    // One step behind the simulation, which the physics steps see unblended.
    const float simulated = g.watch->z.back() + speed * 0.02f;
    // The watch records z before the step moves the body, so one more step of 0.2 units gives the
    // newest pose. The drawn z must lie between that and the pose one step earlier.
    EXPECT_LE(last, simulated + 1e-4f);
    EXPECT_GE(last, simulated - speed * 0.02f - 1e-4f);
    for (std::size_t i = 1; i < g.watch->z.size(); ++i)
        EXPECT_NEAR(g.watch->z[i] - g.watch->z[i - 1], speed * 0.02f, 1e-4f) << "step " << i;
}

TEST(Interpolation, AMoveByHandIsATeleportAndTheBlendStartsThere) {
    Glide g(true);
    g.frames(7);
    const float from = g.ball->position().z;
    // The count before the move is the index of the first step after it.
    const std::size_t steps = g.watch->z.size();
    g.ball->setPosition({0, 5, from + 100});   // game code, between frames
    auto z = g.frames(12);
    for (float here : z) EXPECT_GE(here, from + 100) << "drawn between the old place and the new";
    // Twelve drawn positions have eleven gaps between them, about 1.83 units in all.
    EXPECT_NEAR(z.back() - z.front(), 11 * speed * frame, 1e-3f);
    // Stops the test here if no step followed the move, as the next line would read past the end.
    ASSERT_GT(g.watch->z.size(), steps);
    EXPECT_FLOAT_EQ(g.watch->z[steps], from + 100) << "the simulation goes on from the new place";
}

TEST(Interpolation, PausedFramesHoldTheDrawnPose) {
    Glide g(true);
    g.frames(5);
    const Vec3 held = g.ball->position();
    g.scene.engine.time().timeScale = 0;
    g.frames(10);
    EXPECT_EQ(g.ball->position(), held);
    g.scene.engine.time().timeScale = 1;
    // A single frame's distance shows that the ten paused frames are not caught up on resuming.
    g.frames(1);
    EXPECT_NEAR(g.ball->position().z - held.z, speed * frame, 1e-3f);
}

TEST(Interpolation, AKinematicBodyFollowsItsObjectAsBefore) {
    PhysicsScene scene;
    ObjectRef car = scene.boxBody("car", {0, 0.5f, 0}, {1, 1, 2});
    auto* rb = car->find<RigidBody>();
    rb->setKinematic(true);
    rb->setInterpolate(true);
    for (int i = 1; i <= 12; ++i) {
        car->setPosition({0, 0.5f, float(i)});
        scene.engine.runFrame(frame);
        // Twelve frames hold only about ten steps, yet each move must show in full at once,
        // neither blended nor held back until a step.
        EXPECT_FLOAT_EQ(car->position().z, float(i));
    }
}

}  // namespace
