/*
 * Plays out the end of a run over several engine callbacks. crashed() only arms the state: it
 * stops time and sets up the knock, the bounces and the shake. frame() counts the stop down in
 * real time, physicsStep() then applies the forces and afterFrame() moves the camera.
 * batteryFlat() is a separate path that shows the dimmer and opens the revive panel after a wait.
 */
#include "world/crashMoment.h"

#include <algorithm>
#include <cmath>

#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "tyre/Tyre3.h"

namespace rollway {

StaticInstance<crashMoment> crashMoment::instance;

void crashMoment::created() { instance.set(this); }

void crashMoment::crashed(RigidBody& body) {
    body_ = Ref<RigidBody>(&body);
    GameTime& time = engine().time();
    // When time already stands still no hit-stop is started, so frame() will not later set the
    // scale to 1 and undo a pause. The floor of 1e-4 matters when hitStopSeconds is 0: the count
    // must be positive for frame() to restart time.
    if (time.timeScale > 0) {
        time.timeScale = 0;
        hitStopLeft_ = std::max(hitStopSeconds, 1e-4f);
    }
    knockDue_ = true;
    bouncesLeft_ = bounces;
    fallSpeed_ = 0;
    shakeLeft_ = shakeSeconds;
    // Shake offsets are added to this fixed position, so they do not pile up from frame to frame.
    if (Object* cam = mainCamera.get()) cameraRest_ = cam->position();
}

void crashMoment::batteryFlat() {
    dimmer.setActive(true);
    startRoutine(openPanelAfterPowerDown());
}

Routine crashMoment::openPanelAfterPowerDown() {
    co_await WaitSeconds{powerDownSeconds};
    if (uiManager* ui = uiManager::Instance.get()) ui->active_revivePanel();
}

void crashMoment::frame() {
    if (hitStopLeft_ > 0) {
        hitStopLeft_ -= engine().time().unscaledDeltaTime;
        if (hitStopLeft_ <= 0) {
            hitStopLeft_ = 0;
            gameManager* game = gameManager::Instance.get();
            if (!(game && game->isPaused)) engine().time().timeScale = 1;
        }
    }
    // The picture brightens again once a revive has the tyre rolling.
    const Tyre3* t = Tyre3::instance.get();
    if (dimmer.activeSelf() && t && t->canMove) dimmer.setActive(false);
}

// Replaces any push still under way. At least one step is kept, because physicsStep() divides by
// the steps left.
void crashMoment::push(RigidBody& body, Vec3 towards, int steps) {
    pushTarget_ = towards;
    pushStepsLeft_ = std::max(1, steps);
    body.wakeUp();
}

void crashMoment::physicsStep() {
    RigidBody* body = body_.get();
    if (!body || hitStopLeft_ > 0) return;
    if (knockDue_) {
        knockDue_ = false;
        push(*body, {body->velocity().x * 0.3f, knockUpSpeed, -knockBackSpeed}, knockSteps);
    }
    const float dt = engine().time().fixedDeltaTime;
    if (pushStepsLeft_ > 0) {
        // The force that takes the body to the target velocity over the steps left.
        Vec3 v = body->velocity();
        // Worked out afresh from the actual velocity each step, which makes up for gravity and
        // contacts. For mass 1, a step of 0.02 and a change of -5 over 3 steps, the force is -5 /
        // 0.06, about -83; a third of the change is then done and the next step gives -3.33 /
        // 0.04, the same force.
        body->addForce((pushTarget_ - v) * (body->mass() / (dt * float(pushStepsLeft_))));
        --pushStepsLeft_;
        return;
    }
    Vec3 v = body->velocity();
    fallSpeed_ = std::max(fallSpeed_, -v.y);
    // Back on the ground after a fall: up again, with a share of the speed it came down at.
    if (bouncesLeft_ > 0 && fallSpeed_ > 1.5f && v.y > -0.3f) {
        // A landing at 6 with a share of 0.45 aims at 2.7 upwards, and a later one at 2.7 aims at
        // about 1.2. Clearing fallSpeed_ makes each bounce wait for a new fall faster than 1.5.
        --bouncesLeft_;
        push(*body, {v.x, fallSpeed_ * bounceShare, v.z}, 2);
        fallSpeed_ = 0;
    }
}

void crashMoment::afterFrame() {
    if (shakeLeft_ <= 0) return;
    Object* cam = mainCamera.get();
    if (!cam) return;
    const float dt = engine().time().deltaTime;   // still through the hit-stop
    // No shake time is used up while game time stands still, so the whole shake is left for after
    // the hit-stop.
    if (dt <= 0) return;
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    const float fade = shakeLeft_ / std::max(shakeSeconds, 1e-4f);
    const float t = shakeSeconds - shakeLeft_;
    // The fade is squared: with 0.2 of 0.4 seconds left it is 0.5, and 0.25 units shrink to
    // 0.0625. At zero the camera is set exactly on its rest position.
    const float a = shakeAmount * fade * fade;
    cam->setPosition(cameraRest_ + Vec3{a * std::sin(t * 71.0f), a * 0.7f * std::sin(t * 53.0f + 1.3f), 0});
}

void crashMoment::describe(Describe<crashMoment>& d) {
    d.instance(&instance)
        .field("hitStopSeconds", &crashMoment::hitStopSeconds)
        .field("knockBackSpeed", &crashMoment::knockBackSpeed)
        .field("knockUpSpeed", &crashMoment::knockUpSpeed)
        .field("knockSteps", &crashMoment::knockSteps)
        .field("bounceShare", &crashMoment::bounceShare)
        .field("bounces", &crashMoment::bounces)
        .field("shakeSeconds", &crashMoment::shakeSeconds)
        .field("shakeAmount", &crashMoment::shakeAmount)
        .field("powerDownSeconds", &crashMoment::powerDownSeconds)
        .field("mainCamera", &crashMoment::mainCamera)
        .field("dimmer", &crashMoment::dimmer);
}

ROLLWAY_REGISTER(crashMoment)

}  // namespace rollway
