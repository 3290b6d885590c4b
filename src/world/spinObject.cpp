/*
 * Keeps the rotation found at start and, each frame, sets the object to that rotation turned by
 * one running angle, so rounding never builds up in the rotation.
 */
#include "world/spinObject.h"

#include <cmath>

#include "platform/scene/Engine.h"

namespace rollway {

void spinObject::started() { rest_ = object()->localRotation(); }

void spinObject::frame() {
    // Too short to normalise: the object stays still.
    if (axis.length() < 1e-6f) return;
    angle = std::fmod(angle + degreesPerSecond * engine().time().deltaTime, 360.0f);
    object()->setLocalRotation(Quat::angleAxis(angle, axis.normalized()) * rest_);
}

void spinObject::describe(Describe<spinObject>& d) {
    d.field("degreesPerSecond", &spinObject::degreesPerSecond).field("axis", &spinObject::axis).field("angle", &spinObject::angle);
}

ROLLWAY_REGISTER(spinObject)

}  // namespace rollway
