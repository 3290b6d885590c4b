// The lane follower's glide: critically damped smoothing toward the lane 2 units aside.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Smoothing.h"

using namespace rollway;

namespace {
constexpr float step = 0.02f;           // the physics step
constexpr float smoothTime = 10 * step;  // the follower's smooth time
}  // namespace

TEST(Smoothing, LaneChangeCoversTheExpectedShareAndNeverPassesTheLane) {
    // From rest, the lane target 2 units to the side.
    struct Mark { int steps; float share; };
    const Mark marks[] = {{10, 0.594f}, {20, 0.908f}, {30, 0.983f}};
    Vec3 position{0, 1, 5};
    const Vec3 lane{2, 1, 5};
    Vec3 velocity;
    int done = 0;
    for (const Mark& m : marks) {
        for (; done < m.steps; ++done) {
            position = smoothDamp(position, lane, velocity, smoothTime, noSpeedLimit, step);
            ASSERT_LE(position.x, lane.x) << "passed the lane at step " << done + 1;
            EXPECT_EQ(position.y, 1.0f);
            EXPECT_EQ(position.z, 5.0f);
        }
        EXPECT_NEAR(position.x / 2.0f, m.share, 0.005f) << "after " << m.steps << " steps";
    }
    for (; done < 300; ++done) {
        position = smoothDamp(position, lane, velocity, smoothTime, noSpeedLimit, step);
        ASSERT_LE(position.x, lane.x) << "passed the lane at step " << done + 1;
    }
    EXPECT_NEAR(position.x, 2.0f, 1e-4f);
}

TEST(Smoothing, OneStepFollowsTheSpringFormula) {
    // A short smooth time makes k = ω dt large, so every term of the decay counts:
    // e = 1 / (1 + k + 0.48 k² + 0.235 k³); from rest toward a target 2 away,
    // out = 2 − (2 + 2ω dt) e and the new velocity 2ω² dt e.
    struct Case { float smoothTime, dt; };
    for (const Case c : {Case{0.05f, 0.02f}, Case{0.2f, 0.02f}, Case{0.01f, 1.0f / 60}}) {
        const double omega = 2.0 / c.smoothTime, k = omega * c.dt;
        const double e = 1 / (1 + k + 0.48 * k * k + 0.235 * k * k * k);
        const double out = 2 - (2 + 2 * omega * c.dt) * e;
        float v = 0;
        const float got = smoothDamp(0.0f, 2.0f, v, c.smoothTime, noSpeedLimit, c.dt);
        if (out > 2) {   // would pass the target: lands on it
            EXPECT_EQ(got, 2.0f);
            continue;
        }
        EXPECT_NEAR(got, out, 1e-5) << "smooth time " << c.smoothTime;
        EXPECT_NEAR(v, 2 * omega * omega * c.dt * e, 1e-3) << "smooth time " << c.smoothTime;
    }
}

TEST(Smoothing, FloatAndVectorFormsAgree) {
    float x = 0, vx = 0;
    Vec3 p, v;
    for (int i = 0; i < 25; ++i) {
        x = smoothDamp(x, 2.0f, vx, smoothTime, noSpeedLimit, step);
        p = smoothDamp(p, Vec3{2, 0, 0}, v, smoothTime, noSpeedLimit, step);
        ASSERT_EQ(x, p.x) << "step " << i;
        ASSERT_EQ(vx, v.x) << "step " << i;
    }
}

TEST(Smoothing, SpeedLimitCapsTheChangeTakenIntoAccount) {
    // With the limit, the spring sees a target at most maxSpeed × smoothTime away, so it
    // moves far slower than without.
    Vec3 free, limited, vFree, vLimited;
    const Vec3 far{100, 0, 0};
    for (int i = 0; i < 10; ++i) {
        free = smoothDamp(free, far, vFree, smoothTime, noSpeedLimit, step);
        limited = smoothDamp(limited, far, vLimited, smoothTime, 5.0f, step);
    }
    EXPECT_GT(free.x, 50.0f);
    // The spring only ever sees a target 5 × 0.2 = 1 unit away: it runs at no more than
    // the limit of 5 units/s, so ten steps of 0.02 s cover less than 1 unit.
    EXPECT_GT(limited.x, 0.0f);
    EXPECT_LT(limited.x, 1.0f);
    EXPECT_LE(vLimited.x, 5.0f);
}

TEST(Smoothing, OvershootLandsOnTheTargetAndStops) {
    // Moving fast toward a target just ahead: the step would carry it past.
    float x = 0, v = 100;
    const float out = smoothDamp(x, 0.1f, v, smoothTime, noSpeedLimit, step);
    EXPECT_EQ(out, 0.1f);
    EXPECT_EQ(v, 0.0f);

    Vec3 p, vp{100, 0, 0};
    const Vec3 q = smoothDamp(p, Vec3{0.1f, 0, 0}, vp, smoothTime, noSpeedLimit, step);
    EXPECT_EQ(q, (Vec3{0.1f, 0, 0}));
    EXPECT_EQ(vp, Vec3::zero());
}

TEST(Smoothing, TinyOrNegativeSmoothTimeLandsPracticallyOnTheTarget) {
    // A camera whose smooth time works out negative is floored at 0.0001 s: a rigid follow.
    for (float t : {0.0f, -3.0f, 0.00001f}) {
        Vec3 v;
        const Vec3 out = smoothDamp(Vec3{}, Vec3{0, 3, -5}, v, t, noSpeedLimit, 1.0f / 60);
        EXPECT_NEAR(out.y, 3.0f, 1e-3f) << "smooth time " << t;
        EXPECT_NEAR(out.z, -5.0f, 1e-3f) << "smooth time " << t;
    }
}

TEST(Smoothing, ZeroStepChangesNothing) {
    float v = 3;
    EXPECT_EQ(smoothDamp(1.0f, 2.0f, v, smoothTime, noSpeedLimit, 0), 1.0f);
    EXPECT_EQ(v, 3.0f);
}
