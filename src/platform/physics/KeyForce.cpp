/*
 * Looks up the body afresh in each frame, so one added later is picked up. Without a body speed
 * keeps its last value; a name that yields no key adds no force.
 */
#include "platform/physics/KeyForce.h"

#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"

namespace rollway {

void KeyForce::frame() {
    RigidBody* body = object()->find<RigidBody>();
    if (!body) return;
    auto k = keyFromName(key);
    if (k && engine().input().keyPressed(*k)) body->addForce(force);
    speed = body->velocity().length();
}

void KeyForce::describe(Describe<KeyForce>& d) {
    d.field("key", &KeyForce::key).field("force", &KeyForce::force).field("speed", &KeyForce::speed);
}

ROLLWAY_REGISTER(KeyForce)

}  // namespace rollway
