/*
 * Moves a camera after each frame in one of three ways: an eased approach to the start offset
 * while the run is held, a smoothed follow at that offset once it may start, and an eased approach
 * to the run offset after the first press. The hold is tested first, so it wins even after that
 * press.
 */
#include "tyre/playerFollowTyre.h"

#include <algorithm>
#include <limits>

#include "flow/uiManager.h"
#include "platform/input/Input.h"
#include "platform/math/Smoothing.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "tyre/Tyre3.h"

namespace rollway {

StaticInstance<playerFollowTyre> playerFollowTyre::instance;

void playerFollowTyre::started() {
    instance.set(this);
    Object* body = tyrePosition.get();
    rb = Ref<RigidBody>(body ? body->find<RigidBody>() : nullptr);
}

void playerFollowTyre::afterFrame() {
    Object* body = tyrePosition.get();
    if (!body) return;
    float dt = engine().time().deltaTime;
    Vec3 here = object()->position();
    Tyre3* t = tyre.get();
    uiManager* ui = uiManager::Instance.get();
    // A missing tyre or interface manager counts as held too.
    bool held = !(t && t->canMove) || !(ui && ui->can_start_game);
    if (held) {
        Vec3 goal = body->position() + difference_start;
        // Closes a tenth of the gap in a 0.02 s frame; the clamp stops frames longer than 0.2 s
        // from overshooting the goal.
        object()->setPosition(here + (goal - here) * std::clamp(dt * 5, 0.0f, 1.0f));
        return;
    }
    if (assignedAfterwards) {
        Vec3 goal = body->position() + difference_Afterwards;
        object()->setPosition(here + (goal - here) * std::clamp(dt * 3, 0.0f, 1.0f));
        return;
    }
    float bodySpeed = rb.get() ? rb.get()->velocity().length() : 0.0f;
    object()->setPosition(smoothDamp(here, body->position() + difference_start, velocity, bodySpeed * -2.9f * dt,
                                     std::numeric_limits<float>::infinity(), dt));
    Input& input = engine().input();
    // Takes effect from the next frame and is not cleared here; a revive sets it directly on the
    // new camera.
    if (input.pointerHeld() && !input.pointerOverUi()) assignedAfterwards = true;
}

void playerFollowTyre::describe(Describe<playerFollowTyre>& d) {
    d.instance(&instance)
        .field("tyrePosition", &playerFollowTyre::tyrePosition)
        .field("difference_start", &playerFollowTyre::difference_start)
        .field("difference_Afterwards", &playerFollowTyre::difference_Afterwards)
        .field("tyre", &playerFollowTyre::tyre)
        .field("velocity", &playerFollowTyre::velocity)
        .field("rb", &playerFollowTyre::rb)
        .field("assignedAfterwards", &playerFollowTyre::assignedAfterwards);
}

void cameraTransition::describe(Describe<cameraTransition>& d) { d.field("tyre", &cameraTransition::tyre); }

ROLLWAY_REGISTER(playerFollowTyre)
ROLLWAY_REGISTER(cameraTransition)

}  // namespace rollway
