/*
 * Does the quaternion work by converting to glm, computing there and converting back. Builders and
 * slerp normalise their results, since rotate and inverse rely on unit length.
 */
#include "platform/math/Vec.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace rollway {
namespace {
// glm's constructor takes w first, while Quat stores it last.
glm::quat toGlm(const Quat& q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quat fromGlm(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
}  // namespace

Quat Quat::fromEuler(Vec3 d) {
    glm::mat4 m = glm::eulerAngleYXZ(glm::radians(d.y), glm::radians(d.x), glm::radians(d.z));
    return fromGlm(glm::normalize(glm::quat_cast(m)));
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    return fromGlm(glm::angleAxis(glm::radians(degrees), glm::normalize(glm::vec3(axis.x, axis.y, axis.z))));
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    glm::vec3 f(forward.x, forward.y, forward.z);
    if (glm::length(f) < 1e-6f) return {};
    f = glm::normalize(f);
    glm::vec3 u(up.x, up.y, up.z);
    // With the default up, looking along +y then gives right = -x and trueUp = +z.
    if (glm::length(glm::cross(u, f)) < 1e-6f) u = glm::vec3(0, 0, 1);  // looking straight up or down
    glm::vec3 r = glm::normalize(glm::cross(u, f));
    glm::vec3 trueUp = glm::cross(f, r);
    // The columns are where +x, +y and +z end up.
    glm::mat3 m(r, trueUp, f);
    return fromGlm(glm::normalize(glm::quat_cast(m)));
}

Quat Quat::slerp(const Quat& a, const Quat& b, float t) {
    // Written as a negation so that a NaN t also returns a.
    if (!(t > 0)) return a;
    if (t >= 1) return b;
    return fromGlm(glm::normalize(glm::slerp(toGlm(a), toGlm(b), t)));
}

Vec3 Quat::toEuler() const {
    float y, x, z;
    // x comes back within ±90: 100 reads as 80, with y and z half a turn round.
    glm::extractEulerAngleYXZ(glm::mat4_cast(toGlm(*this)), y, x, z);
    return {glm::degrees(x), glm::degrees(y), glm::degrees(z)};
}

// o turns first, then this; the product is not renormalised.
Quat Quat::operator*(const Quat& o) const { return fromGlm(toGlm(*this) * toGlm(o)); }

Vec3 Quat::rotate(Vec3 v) const {
    glm::vec3 r = toGlm(*this) * glm::vec3(v.x, v.y, v.z);
    return {r.x, r.y, r.z};
}

}  // namespace rollway
