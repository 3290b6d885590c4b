// The camera's spherical glide and the pick-ups' straight pull.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math/Interpolate.h"

using namespace rollway;

namespace {
float angleBetween(Vec3 a, Vec3 b) {
    return std::acos(std::clamp(dot(a.normalized(), b.normalized()), -1.0f, 1.0f));
}
}  // namespace

TEST(Slerp, EndsAreTheInputsExactly) {
    const Vec3 a{1, 2, 3}, b{-4, 0.5f, 7};
    EXPECT_EQ(slerp(a, b, 0), a);
    EXPECT_EQ(slerp(a, b, 1), b);
    // Outside [0, 1] t is clamped.
    EXPECT_EQ(slerp(a, b, -2), a);
    EXPECT_EQ(slerp(a, b, 5), b);
}

TEST(Slerp, TurnsByTheFractionOfTheAngleAndInterpolatesTheLength) {
    // From (2, 0, 0) to (0, 0, 6): a quarter turn, lengths 2 and 6.
    const Vec3 a{2, 0, 0}, b{0, 0, 6};
    struct Case { float t; float length; float angle; };
    const float quarter = std::numbers::pi_v<float> / 2;
    const Case cases[] = {{0.25f, 3, quarter * 0.25f}, {0.5f, 4, quarter * 0.5f}, {0.9f, 5.6f, quarter * 0.9f}};
    for (const Case& c : cases) {
        const Vec3 r = slerp(a, b, c.t);
        EXPECT_NEAR(r.length(), c.length, 1e-5f) << "t = " << c.t;
        EXPECT_NEAR(angleBetween(a, r), c.angle, 1e-5f) << "t = " << c.t;
        EXPECT_NEAR(r.y, 0, 1e-6f) << "stays in the plane of a and b";
    }
}

TEST(Slerp, EdgeDirections) {
    // Same direction: only the length changes.
    const Vec3 same = slerp(Vec3{1, 0, 0}, Vec3{3, 0, 0}, 0.5f);
    EXPECT_NEAR(same.x, 2, 1e-6f);
    EXPECT_NEAR(same.y, 0, 1e-6f);
    // Opposite: a half turn through some perpendicular, length interpolated.
    const Vec3 half = slerp(Vec3{0, 0, 1}, Vec3{0, 0, -3}, 0.5f);
    EXPECT_NEAR(half.length(), 2, 1e-5f);
    EXPECT_NEAR(half.z, 0, 1e-5f);
    // From the origin: a straight lerp.
    EXPECT_EQ(slerp(Vec3{}, Vec3{0, 4, 0}, 0.25f), (Vec3{0, 1, 0}));
}

TEST(Lerp, ClampsAndInterpolates) {
    EXPECT_EQ(lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(lerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(lerp(Vec3{0, 0, 0}, Vec3{2, 4, -6}, 0.25f), (Vec3{0.5f, 1, -1.5f}));
    EXPECT_EQ(lerp(Vec2{0, 0}, Vec2{2, 4}, 2.0f), (Vec2{2, 4}));
}
