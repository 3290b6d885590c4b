/*
 * Eases its object's x toward that of the lane target in the physics step and leaves the object
 * where it is when there is no target.
 */
#include "tyre/leftright_follower.h"

#include <limits>

#include "platform/math/Smoothing.h"
#include "platform/scene/Engine.h"

namespace rollway {

void leftright_follower::physicsStep() {
    Object* target = leftRightMover.get();
    if (!target) return;
    float dt = engine().time().fixedDeltaTime;
    Vec3 here = object()->position();
    Vec3 goal{target->position().x, here.y, here.z};
    // Smoothing time is ten steps, 0.2 s at a 0.02 s step; velocity carries over between calls.
    Vec3 next = smoothDamp(here, goal, velocity, 10 * dt, std::numeric_limits<float>::infinity(), dt);
    object()->setPosition({next.x, here.y, here.z});
}

void leftright_follower::describe(Describe<leftright_follower>& d) {
    d.field("leftRightMover", &leftright_follower::leftRightMover).field("velocity", &leftright_follower::velocity);
}

ROLLWAY_REGISTER(leftright_follower)

}  // namespace rollway
