/*
 * Drives the tyre along its lanes. While the run is blocked, frame() brakes the body; otherwise it
 * advances the run clock, tracks time in the air and hands over to movement(), which pushes the
 * body, scores and turns left and right requests into positions of a separate target object. The
 * clock is kept in uiManager and feeds ceilingNow(), so the drive can change as a run goes on.
 * Pushes, braking and mass changes go through rb, which started() or freezeRotation_AfterRevive()
 * must have filled; while it is empty they do nothing.
 */
#include "tyre/Tyre3.h"

#include "flow/Scenes.h"
#include "platform/math/Saturate.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tyre/raycastDetection.h"
#include "world/missionTracker.h"

namespace rollway {

StaticInstance<Tyre3> Tyre3::instance;

void Tyre3::created() { instance.set(this); }

// Runs before the first drive: it looks for the body among the children and keeps its mass, which
// resetTyre_Mass() later puts back. An open tutorial panel leaves canMove false, and frame() then
// holds the tyre.
void Tyre3::started() {
    uiManager* ui = uiManager::Instance.get();
    canMove = !(ui && ui->tutorialPanel_Object.activeInHierarchy());
    if (gameManager* game = gameManager::Instance.get()) {
        game->isGameStarted = true;
        game->isLevelCompleted = false;
    }
    if (ui) ui->olderTyre_Object = gameObject();
    rb = Ref<RigidBody>(object()->findInChildren<RigidBody>());
    if (RigidBody* body = rb.get()) body->wakeUp();
    Force = startForce;
    if (RigidBody* body = rb.get()) startMass = body->mass();
}

float Tyre3::speed() const {
    RigidBody* body = rb.get();
    return body ? body->velocity().length() : 0.0f;
}

// Blends from driveCeiling to lateDriveCeiling over ceilingRiseSeconds of run time, then stays
// there. With ceilings of 40 and 60, half the rise time gives 50. A rise time of zero or less
// gives the late ceiling at once and avoids the division.
float Tyre3::ceilingNow() const {
    const uiManager* ui = uiManager::Instance.get();
    float t = ui ? ui->runSeconds : 0;
    float f = ceilingRiseSeconds > 0 ? std::clamp(t / ceilingRiseSeconds, 0.0f, 1.0f) : 1.0f;
    return driveCeiling + (lateDriveCeiling - driveCeiling) * f;
}

// Rounds to the nearest whole number; in the default rounding mode halves go to the even one, so
// 2.5 gives 2 and 3.5 gives 4.
std::int32_t Tyre3::getTyreSpeed() const { return std::int32_t(std::nearbyint(speed())); }

void Tyre3::frame() {
    uiManager* ui = uiManager::Instance.get();
    if (!canMove || !(ui && ui->can_start_game)) {
        stopTyre_forcely();
        return;
    }
    // The check above has returned if ui is null, so ui is used without a test from here on.
    float dt = engine().time().deltaTime;
    ui->runSeconds += dt;
    missionTracker::count(missionEvent::rolled, speed() * dt);
    raycastDetection* probe = rayCast.get();
    if (probe && probe->isGrounded()) {
        // landed() reads fallSpeed, so it must run before the resets below.
        if (airTime >= thudAfterAir) landed();
        airTime = 0;
        fallSpeed = 0;
        notGround = false;
    } else {
        // A missing probe counts as being in the air. notGround waits for airborneDelay, so a
        // brief gap under the tyre does not cut the drive, and fallSpeed keeps the fastest drop of
        // this flight for the landing sound.
        airTime += dt;
        if (RigidBody* body = rb.get()) fallSpeed = std::max(fallSpeed, -body->velocity().y);
        notGround = airTime >= airborneDelay;
    }
    float now = float(engine().time().time);
    // Limits the speed bar to one update per speedReportInterval rather than one per frame.
    if (now > lastIncrement + speedReportInterval) {
        lastIncrement = now;
        ui->UpdateSpeedBar(speed());
    }
    movement();
}

void Tyre3::movement() {
    Input& input = engine().input();
    uiManager* ui = uiManager::Instance.get();
    Image* needle = ui ? ui->speedMeter_NeedleImage.get() : nullptr;
    float dt = engine().time().deltaTime;

    // Drive and score. A paused game (frame time 0) neither drives nor scores.
    if (!input.pointerOverUi() && !notGround && speed() < driveSpeedLimit && dt > 0) {
        // Red lasts only while the pointer is held: the white assignment after this block
        // overwrites it otherwise.
        if (needle && ui) needle->sprite = ui->redNeedle_sprite;
        // Closes a share of the gap to the ceiling each frame: from 20 towards 60 with a share of
        // 0.1, Force becomes 24. The clamp keeps a long frame from overshooting the ceiling.
        Force += (ceilingNow() - Force) * std::clamp(dt * driveApproachRate, 0.0f, 1.0f);
        addForce(Vec3::forward() * (Force * dt));
        if (gameManager* game = gameManager::Instance.get()) {
            game->score = missionTracker::scored(game->score);   // one point, times the missions' multiplier
            if (ui)
                if (Text* label = ui->Score_Text.get()) label->text = "Score: " + std::to_string(game->score);
            // Once a run beats a best there was to beat; its animation flourishes and fades.
            if (ui && !ui->newBestShown && ui->bestAtStart() > 0 && game->score > ui->bestAtStart()) {
                // Set once so that later points above the old best do not show the text again.
                ui->newBestShown = true;
                ui->HighScoreText_Object.setActive(true);
            }
        }
    }

    // Needle, keys and lanes, whatever the drive did.
    if (!input.pointerHeld() && needle && ui) needle->sprite = ui->whiteNeedle_sprite;
    // The arrow keys steer as A and D do, and so does a gamepad's d-pad or stick: one lane per
    // push, as a key press.
    if (input.keyPressed(Key::A) || input.keyPressed(Key::Left) || input.padPressed(PadButton::Left)) leftSwipe = true;
    if (input.keyPressed(Key::D) || input.keyPressed(Key::Right) || input.padPressed(PadButton::Right)) rightSwipe = true;

    // With both requests pending in the middle lane, left goes first and the left-lane step
    // below takes the right one back: the tyre stays flagged in exactly one lane.
    if (laneMid) {
        if (leftSwipe) {
            changeLane(-xValue);
            laneLeft = true;
            laneMid = false;
            leftSwipe = false;
        } else if (rightSwipe) {
            changeLane(xValue);
            laneMid = false;
            laneRight = true;
            rightSwipe = false;
        }
    }
    // Also reached in the same call after a move from the middle, which is how a right request
    // still pending gets handled at once.
    if (laneLeft) {
        if (!rightSwipe) {
            leftSwipe = false;  // a left request in the left lane is dropped
            return;
        }
        changeLane(0);
        laneLeft = false;
        laneMid = true;
        rightSwipe = false;
    }
    if (laneRight) {
        // A right request pending alongside the left one stays set, and the next call handles it
        // from the middle lane.
        if (leftSwipe) {
            changeLane(0);
            laneMid = true;
            laneRight = false;
            leftSwipe = false;
        } else {
            rightSwipe = false;  // a right request in the right lane is dropped
        }
    }
}

// Moves the target, not the tyre: x is the lane, the height is kept, and z is brought level with
// the tyre.
void Tyre3::sendLaneTarget(float x) {
    Object* target = leftRight_mover.get();
    if (!target) return;
    Vec3 p = target->position();
    target->setPosition({x, p.y, object()->position().z});
}

void Tyre3::changeLane(float x) {
    sendLaneTarget(x);
    playSound("laneWhoosh");
}

// The level grows with the fastest drop of the flight: half of loudestFall gives 0.25 + 0.375 =
// 0.625, and anything from loudestFall up gives 1.
void Tyre3::landed() {
    // A hop over a seam barely thuds; a drop from a jumper lands hard.
    playSoundAt("landingThud", std::clamp(0.25f + 0.75f * fallSpeed / loudestFall, 0.25f, 1.0f));
}

// Called on every blocked frame, so the braking builds up: a sideways or forward speed of 10
// becomes 9.5, then 9.025. Force restarts from 0 afterwards, not from startForce.
void Tyre3::stopTyre_forcely() {
    Force = 0;
    // Along the ground only: a tyre knocked into the air falls and bounces as it would.
    if (RigidBody* body = rb.get()) {
        Vec3 v = body->velocity();
        body->setVelocity({v.x * 0.95f, v.y, v.z * 0.95f});
    }
}

Vec3 Tyre3::up() const { return object() ? object()->rotation().rotate(Vec3::up()) : Vec3::up(); }
Vec3 Tyre3::forward() const { return object() ? object()->rotation().rotate(Vec3::forward()) : Vec3::forward(); }

void Tyre3::addForce(Vec3 f) {
    if (RigidBody* body = rb.get()) body->addForce(f);
}

// With no lane flagged, movement() skips all its lane steps, and requests wait until a
// resetPosition method flags a lane again. The pushes follow this object's own up and backward
// directions.
void Tyre3::reactOnCollision() {
    laneLeft = laneMid = laneRight = false;
    addForce(up() * 40.0f);
    addForce(forward() * -75.0f);
}

// The push grows with speed: at 10 it is 10 * 3.6 * 0.5 = 18.
void Tyre3::reactOnJumper() { addForce(up() * (speed() * 3.6f * 0.5f)); }

void Tyre3::jumpAbility() { addForce(up() * 250.0f); }

// Lifts the limits on the body's movement and rotation; freezeRotation_AfterRevive() sets the
// rotation ones again.
void Tyre3::unfreezeRotation() {
    if (RigidBody* body = rb.get()) {
        body->clearConstraints();
        body->wakeUp();
    }
}

// Looks the body up afresh, then stands it upright before locking two rotation axes, so that it is
// held in that pose. Setting canMove lets frame() drive again.
void Tyre3::freezeRotation_AfterRevive() {
    rb = Ref<RigidBody>(object() ? object()->findInChildren<RigidBody>() : nullptr);
    canMove = true;
    if (gameManager* game = gameManager::Instance.get()) {
        game->isGameStarted = true;
        game->isLevelCompleted = false;
    }
    if (RigidBody* body = rb.get()) {
        body->setRotation(Quat::identity());
        body->setFreezePosition(false, false, false);
        body->setFreezeRotation(false, true, true);  // rolls about x only
        body->wakeUp();
    }
}

// Clearing airTime restarts both the airborne delay and the wait before a landing makes a sound.
void Tyre3::notUsingRampOrJumpBooster() {
    notGround = false;
    usingJumpBoosters = false;
    airTime = 0;
}

void Tyre3::resetTyre_Mass() {
    if (RigidBody* body = rb.get()) body->setMass(startMass);
}

// Lightens the body until resetTyre_Mass() restores the mass read in started().
void Tyre3::Tyre_decreasemass() {
    addForce(forward() * 5.0f);
    if (RigidBody* body = rb.get()) body->setMass(0.12f);
}

// Moves the target without the lane sound and takes 15 off the drive: 40 becomes 25, while 15 or
// less is left alone, so Force never drops to zero here.
void Tyre3::sidePush(float x) {
    sendLaneTarget(x);
    if (Force > 15) Force -= 15;
}

// The target and the left-lane flag change together, so movement() takes the next right request as
// a step to the middle.
void Tyre3::resetPosition_whileMovingToRightSideCollision() {
    sidePush(-xValue);
    laneLeft = true;
    laneMid = false;
    leftSwipe = false;
}

void Tyre3::resetPosition_whileMovingToLeftSideCollision() {
    sidePush(xValue);
    laneMid = false;
    laneRight = true;
    rightSwipe = false;
}

void Tyre3::resetPositionToCenter() {
    sidePush(0);
    laneLeft = false;
    laneMid = true;
    leftSwipe = false;
}

void Tyre3::restart() { engine().loadScene(gameScene); }

// Nudges the target by one unit whatever the lane flags say, and leaves them unchanged. From 2 it
// stops at 2.7, not 3.
void Tyre3::moveTyreRight() {
    if (Object* target = leftRight_mover.get()) {
        Vec3 p = target->position();
        target->setPosition({std::clamp(p.x + 1, -2.7f, 2.7f), p.y, p.z});
    }
}

void Tyre3::moveTyreleft() {
    if (Object* target = leftRight_mover.get()) {
        Vec3 p = target->position();
        target->setPosition({std::clamp(p.x - 1, -2.7f, 2.7f), p.y, p.z});
    }
}

// The names are plain strings, so renaming a member in C++ does not change the name it is listed
// under.
void Tyre3::describe(Describe<Tyre3>& d) {
    d.instance(&instance)
        .field("rb", &Tyre3::rb)
        .field("startForce", &Tyre3::startForce)
        .field("driveCeiling", &Tyre3::driveCeiling)
        .field("lateDriveCeiling", &Tyre3::lateDriveCeiling)
        .field("ceilingRiseSeconds", &Tyre3::ceilingRiseSeconds)
        .field("xValue", &Tyre3::xValue)
        .field("Force", &Tyre3::Force)
        .field("leftRight_mover", &Tyre3::leftRight_mover)
        .field("rayCast", &Tyre3::rayCast)
        .field("laneLeft", &Tyre3::laneLeft)
        .field("laneMid", &Tyre3::laneMid)
        .field("laneRight", &Tyre3::laneRight)
        .field("leftSwipe", &Tyre3::leftSwipe)
        .field("rightSwipe", &Tyre3::rightSwipe)
        .field("startMass", &Tyre3::startMass)
        .field("canMove", &Tyre3::canMove)
        .field("notGround", &Tyre3::notGround)
        .field("usingJumpBoosters", &Tyre3::usingJumpBoosters)
        .field("airTime", &Tyre3::airTime)
        .field("lastIncrement", &Tyre3::lastIncrement)
        .method("reactOnJumper", &Tyre3::reactOnJumper)
        .method("UsingRampOrJumpBooster", &Tyre3::UsingRampOrJumpBooster)
        .method("notUsingRampOrJumpBooster", &Tyre3::notUsingRampOrJumpBooster)
        .method("restart", &Tyre3::restart)
        .method("moveTyreRight", &Tyre3::moveTyreRight)
        .method("moveTyreleft", &Tyre3::moveTyreleft)
        .method("tyreMoveNow", &Tyre3::tyreMoveNow);
}

ROLLWAY_REGISTER(Tyre3)

}  // namespace rollway
