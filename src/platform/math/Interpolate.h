#pragma once
// Linear and spherical interpolation of positions: the camera gliding after the tyre,
// pick-ups drawn toward it. Plain 32-bit float arithmetic, so runs repeat exactly.

#include "platform/math/Vec.h"

namespace rollway {

// t limited to [0, 1].
float clamp01(float t);

// a + (b − a) × t with t clamped to [0, 1].
float lerp(float a, float b, float t);
Vec2 lerp(Vec2 a, Vec2 b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);

// The same without the clamp: t outside [0, 1] extrapolates.
float lerpUnclamped(float a, float b, float t);
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);

// a and b taken as vectors from the world origin: the direction turns from a's toward b's
// by the fraction t of the angle between them, and the length moves linearly from |a| to
// |b|. t is clamped to [0, 1]; t = 0 gives a and t = 1 gives b exactly. Opposite
// directions turn through a fixed perpendicular; a zero vector makes it a straight lerp.
Vec3 slerp(Vec3 a, Vec3 b, float t);

}  // namespace rollway
