/*
 * Turns an object's pose and a camera's lens settings into matrices, and picks the camera that
 * draws. A world point goes through the view matrix, then the projection, then the divide by w;
 * viewProjection() and worldToScreen() share the same two builders, so drawn and computed
 * positions agree.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/CameraMath.h"
#include "platform/scene/Engine.h"

namespace rollway {

glm::mat4 localMatrix(Vec3 p, Quat q, Vec3 s) {
    glm::mat4 m = glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    // Scaling the columns applies the scale before the rotation, along the object's own axes.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p.x, p.y, p.z, 1);
    return m;
}

glm::mat4 viewMatrix(Vec3 p, Quat q) {
    // The inverse of the camera's rigid transform (its scale never affects the view).
    glm::mat3 r = glm::mat3_cast(glm::quat(q.w, q.x, q.y, q.z));
    glm::mat3 rt = glm::transpose(r);
    // A camera at z = -10 with no rotation gives t.z = 10: the world origin lies 10 in front.
    glm::vec3 t = -(rt * glm::vec3(p.x, p.y, p.z));
    glm::mat4 v(rt);
    v[3] = glm::vec4(t, 1);
    return v;
}

glm::mat4 projectionMatrix(float fov, float aspect, float near, float far) {
    near = std::max(near, 1e-4f);
    // Keeps the depth range from being empty: near 0.3 with far 0.1 gives far 0.3003.
    far = std::max(far, near * 1.001f);
    aspect = aspect > 0 ? aspect : 1;
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fov, 1.0f, 179.0f)), aspect, near, far);
}

glm::mat4 viewProjection(const Camera& camera, float aspect) {
    Object* o = camera.object();
    if (!o) return glm::mat4(1);
    return projectionMatrix(camera.fieldOfView, aspect, camera.near, camera.far) * viewMatrix(o->position(), o->rotation());
}

std::optional<Vec3> Camera::worldToScreen(Vec3 world, Vec2 screen) const {
    Object* o = object();
    if (!o || screen.x <= 0 || screen.y <= 0) return std::nullopt;
    glm::vec4 view = viewMatrix(o->position(), o->rotation()) * glm::vec4(world.x, world.y, world.z, 1);
    // Tested before the divide: clip.w equals view.z here, and a point behind the camera would
    // otherwise land mirrored on the screen.
    if (view.z < near) return std::nullopt;
    glm::vec4 clip = projectionMatrix(fieldOfView, screen.x / screen.y, near, far) * view;
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Maps -1..1 to pixels: ndc.x = 0 on a 1920 wide screen gives 960.
    return Vec3{(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, view.z};
}

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("near", &Camera::near)
        .field("far", &Camera::far)
        .field("depth", &Camera::depth);
}

Camera* drawingCamera(const Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : engine.each<Camera>()) {
        Object* o = c->object();
        if (!c->enabled || !o || !o->shown()) continue;
        // The strict comparison leaves a tie with the camera met first.
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

ROLLWAY_REGISTER(Camera)

}  // namespace rollway
