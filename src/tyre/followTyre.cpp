/*
 * Sets its object to the body's position plus an offset after each frame, reading the tyre for
 * permission to move and for its speed. Without a tyre or body, or while the tyre may not move,
 * the object stays put.
 */
#include "tyre/followTyre.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/math/Interpolate.h"
#include "platform/scene/Engine.h"
#include "tyre/Tyre3.h"

namespace rollway {

void followTyre::afterFrame() {
    Tyre3* t = tyre.get();
    Object* body = tyrePosition.get();
    if (!t || !body || !t->canMove) return;
    Vec3 target = body->position() + difference;
    if (!_camera) {
        object()->setPosition(target);
        return;
    }
    if (!cameraDifferece_afterwards) {
        object()->setPosition(target);
        if (engine().input().pointerWentDown()) cameraDifferece_afterwards = true;
        return;
    }
    // Faster rolling tightens the glide: at speed 2 and a 0.02 s frame the share is 25 * 2 * 0.02
    // = 1, the whole gap; at speed 0 it is 0.
    float k = 25.0f * float(std::min(std::max(t->getTyreSpeed(), 0), 25));
    float along = std::clamp(engine().time().deltaTime * k, 0.0f, 1.0f);
    object()->setPosition(slerp(object()->position(), target, along));
}

void followTyre::describe(Describe<followTyre>& d) {
    d.field("tyrePosition", &followTyre::tyrePosition)
        .field("difference", &followTyre::difference)
        .field("tyre", &followTyre::tyre)
        .field("_camera", &followTyre::_camera)
        .field("cameraDifferece_afterwards", &followTyre::cameraDifferece_afterwards);
}

ROLLWAY_REGISTER(followTyre)

}  // namespace rollway
