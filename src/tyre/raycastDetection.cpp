/*
 * Casts a short ray along its object's own down axis to tell whether ground is near.
 */
#include "tyre/raycastDetection.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

namespace rollway {

Vec3 raycastDetection::down() const {
    Object* o = object();
    return o ? -o->rotation().rotate(Vec3::up()) : -Vec3::up();
}

bool raycastDetection::isGrounded() const {
    Object* o = object();
    if (!o) return false;
    auto hit = PhysicsWorld::of(engine()).raycast(o->position(), down(), probeLength);
    // A hit on anything not tagged "Ground" counts as airborne, like no hit.
    return hit && hit->object.tag() == "Ground";
}

ROLLWAY_REGISTER(raycastDetection)

}  // namespace rollway
