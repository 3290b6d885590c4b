/*
 * Derives the wheel's turn from the parent body's forward speed, adding to a running angle after
 * each frame.
 */
#include "tyre/wheelSpin.h"

#include <cmath>

#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"

namespace rollway {

void wheelSpin::started() { body_ = Ref<RigidBody>(object()->findInParents<RigidBody>()); }

void wheelSpin::afterFrame() {
    RigidBody* body = body_.get();
    if (!body || radius <= 0) return;
    float rolled = body->velocity().z * engine().time().deltaTime;
    // Distance over radius is radians: 0.2 rolled at radius 0.5 is 0.4, about 22.9 degrees.
    angle = std::fmod(angle + rolled / radius * 57.29578f, 360.0f);
    object()->setLocalRotation(Quat::fromEuler({angle, 0, 0}));
}

void wheelSpin::describe(Describe<wheelSpin>& d) { d.field("radius", &wheelSpin::radius).field("angle", &wheelSpin::angle); }

ROLLWAY_REGISTER(wheelSpin)

}  // namespace rollway
