#pragma once
// The view and projection matrices of a camera (inside the platform layer: glm types).
// View space is left-handed like the world: x right, y up, z forward; the projection maps
// it to OpenGL clip space (depth -1..1) without a mirror.

#include <glm/glm.hpp>

#include "platform/math/Vec.h"

namespace rollway {

class Camera;

glm::mat4 viewMatrix(Vec3 position, Quat rotation);
glm::mat4 projectionMatrix(float fieldOfViewDegrees, float aspect, float near, float far);
// Both for a camera behaviour on its object, for a screen of this aspect (width / height).
glm::mat4 viewProjection(const Camera& camera, float aspect);
// An object's world matrix from its local transforms up the parent chain.
glm::mat4 localMatrix(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace rollway
