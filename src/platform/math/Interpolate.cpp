#include "platform/math/Interpolate.h"

#include <algorithm>
#include <cmath>

namespace rollway {

float clamp01(float t) { return t < 0 ? 0.0f : (t > 1 ? 1.0f : t); }

float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

namespace {
// A unit vector at right angles to the unit vector u, always the same one for the same u.
Vec3 anyPerpendicular(Vec3 u) {
    Vec3 helper = std::fabs(u.x) < 0.9f ? Vec3::right() : Vec3::up();
    return cross(u, helper).normalized();
}
}  // namespace

Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    if (t <= 0) return a;
    if (t >= 1) return b;
    const float la = a.length();
    const float lb = b.length();
    if (la < 1e-6f || lb < 1e-6f) return lerpUnclamped(a, b, t);
    const float length = la + (lb - la) * t;
    const Vec3 ua = a / la;
    const Vec3 ub = b / lb;
    const float c = std::clamp(dot(ua, ub), -1.0f, 1.0f);
    // The part of b's direction at right angles to a's spans the plane of the turn.
    Vec3 side = ub - ua * c;
    const float sideLength = side.length();
    if (sideLength < 1e-6f) {
        if (c > 0) return ua * length;      // same direction: only the length changes
        side = anyPerpendicular(ua);        // opposite: any plane will do, the same each time
    } else {
        side = side / sideLength;
    }
    const float angle = std::acos(c) * t;
    return (ua * std::cos(angle) + side * std::sin(angle)) * length;
}

}  // namespace rollway
