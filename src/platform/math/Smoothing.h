#pragma once
// Critically damped smoothing: a spring that closes on a (possibly moving) target as fast
// as it can without overshooting. The lane follower glides the tyre between lanes with it
// and a camera follows the tyre with it. The caller keeps `velocity` between calls (start
// it at zero) and passes the step length explicitly, so a physics-step caller and a
// frame caller each use their own clock.

#include <limits>

#include "platform/math/Vec.h"

namespace rollway {

// No speed limit for the smoothing.
inline constexpr float noSpeedLimit = std::numeric_limits<float>::infinity();

// One step from `current` toward `target`. `smoothTime` is roughly the time to reach the
// target (floored at 0.0001 s); the change per call is limited to maxSpeed × smoothTime.
// Returns the new value and updates `velocity`; on overshoot it returns the target
// exactly and zeroes the velocity.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);

}  // namespace rollway
