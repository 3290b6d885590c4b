/*
 * Moves a value or position one step toward a target along a damped spring. Both overloads take
 * their coefficients from one helper and keep no state but the caller's velocity, so each moving
 * thing needs its own.
 */
#include "platform/math/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace rollway {

namespace {
struct Spring {
    float omega;   // 2 / T
    float decay;   // 1 / (1 + k + 0.48 k² + 0.235 k³), k = ω dt
};

// decay approximates e^-k: smoothTime 0.2 and deltaTime 0.02 give omega 10, k 0.2 and decay about
// 0.819.
Spring spring(float smoothTime, float deltaTime) {
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float k = omega * deltaTime;
    return {omega, 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k)};
}
}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    const Spring s = spring(smoothTime, deltaTime);
    // Without the floor, an infinite maxSpeed times a zero smoothTime would be NaN.
    const float maxChange = maxSpeed * std::max(0.0001f, smoothTime);
    float change = current - target;
    if (std::fabs(change) > maxChange) change = change > 0 ? maxChange : -maxChange;
    const float reachable = current - change;
    const float temp = (velocity + s.omega * change) * deltaTime;
    velocity = (velocity - s.omega * temp) * s.decay;
    float out = reachable + (change + temp) * s.decay;
    // Tests against the real target, not the limited one: going from 0 to 1, an out of 1.1 gives 1
    // × 0.1 > 0 and snaps.
    if ((target - current) * (out - target) > 0) {
        out = target;
        velocity = 0;
    }
    return out;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    const Spring s = spring(smoothTime, deltaTime);
    const float maxChange = maxSpeed * std::max(0.0001f, smoothTime);
    Vec3 change = current - target;
    const float length = change.length();
    // Scaling the whole vector keeps its direction.
    if (length > maxChange) change = change * (maxChange / length);
    const Vec3 reachable = current - change;
    const Vec3 temp = (velocity + change * s.omega) * deltaTime;
    velocity = (velocity - temp * s.omega) * s.decay;
    Vec3 out = reachable + (change + temp) * s.decay;
    // Positive once out lies beyond the plane through target at right angles to the path.
    if (dot(target - current, out - target) > 0) {
        out = target;
        velocity = Vec3::zero();
    }
    return out;
}

}  // namespace rollway
