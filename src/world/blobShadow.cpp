/*
 * Remembers the renderer, scale and opacity at the start, then derives the shadow afresh from one
 * downward ray each time it is placed. Without everyFrame the behaviour disables itself after its
 * first placing.
 */
#include "world/blobShadow.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace rollway {

void blobShadow::started() {
    look_ = Ref<MeshRenderer>(object()->find<MeshRenderer>());
    baseScale_ = object()->localScale();
    if (MeshRenderer* look = look_.get()) baseAlpha_ = look->colour.a;
}

void blobShadow::afterFrame() {
    place();
    if (!everyFrame) enabled = false;   // placed for good: the engine skips it from now on
}

void blobShadow::place() {
    Object* self = object();
    Object* owner = self ? self->parent() : nullptr;
    MeshRenderer* look = look_.get();
    if (!owner || !look || reach <= 0) return;
    Vec3 from = owner->position();
    auto hit = PhysicsWorld::of(engine()).raycast(from, -Vec3::up(), reach);
    if (!hit) {
        height = -1;
        look->enabled = false;
        return;
    }
    height = hit->distance;
    look->enabled = true;
    // Flat on the surface it meets: a ramp's slope tilts it.
    Vec3 n = hit->normal;
    Vec3 axis = cross(Vec3::up(), n);
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp; the
    // factor turns radians into degrees.
    float tilt = std::acos(std::clamp(dot(Vec3::up(), n), -1.0f, 1.0f)) * 57.29578f;
    // On level ground the cross product is about zero and has no direction to normalise.
    self->setRotation(axis.length() > 1e-5f ? Quat::angleAxis(tilt, axis.normalized()) : Quat::identity());
    self->setPosition(hit->point + n * lift);
    // With reach 8 and height 4, up is 0.5: scale 0.75 and opacity 0.6 of the stored base values,
    // so repeated placing never compounds.
    float up = std::clamp(height / reach, 0.0f, 1.0f);
    self->setLocalScale(baseScale_ * (1 - 0.5f * up));
    look->colour.a = baseAlpha_ * (1 - 0.8f * up);
}

void blobShadow::describe(Describe<blobShadow>& d) {
    d.field("reach", &blobShadow::reach)
        .field("lift", &blobShadow::lift)
        .field("everyFrame", &blobShadow::everyFrame)
        .field("height", &blobShadow::height);
}

ROLLWAY_REGISTER(blobShadow)

}  // namespace rollway
