// The tyre's drive, score, lanes, reactions and ground probe, on the real tyre template.

#include "TyreFixture.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace rollway::test {
namespace {

using Tyre = TyreFixture;

// canMove alone is not enough: 30 frames pass without a point until can_start_game is set too.
// From then on each driven frame is worth one point, so 60 frames give 60.
TEST_F(Tyre, IsHeldUntilTapAndTutorialAllowItThenDrivesAndCountsFrames) {
    tyre->canMove = true;
    frames(30);
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(tyre->Force, 0);  // held: the drive is zeroed
    ui->can_start_game = true;
    frames(60);
    EXPECT_EQ(game->score, 60);
    EXPECT_EQ(ui->Score_Text.get()->text, "Score: 60");
    EXPECT_GT(body->position().z, 0.1f);
    EXPECT_EQ(ui->speedMeter_NeedleImage.get()->sprite, "needle");  // no button held: white
}

// Ten frames are run with room for two points, so the score has to stop at the maximum instead of
// overflowing into negative values.
TEST_F(Tyre, TheScoreStopsAtTheEdgeOfThirtyTwoBits) {
    startRun();
    game->score = INT32_MAX - 2;
    frames(10);
    EXPECT_EQ(game->score, INT32_MAX);
}

// The pace rises: the ceiling goes from the template's start value to its late one over the
// run's first minutes of driving, and the drive closes 0.3 of the gap a second.
TEST_F(Tyre, DriveApproachesACeilingThatRisesOverTheRunAtPointThreePerSecond) {
    startRun();
    const float early = tyre->driveCeiling, late = tyre->lateDriveCeiling, rise = tyre->ceilingRiseSeconds;
    ASSERT_GT(late, early);
    ASSERT_GT(rise, 60);
    const float dt = 1.0f / 60;
    for (float share : {0.0f, 0.5f, 1.0f, 3.0f}) {
        // runSeconds is set before the frame and the frame adds its own dt to it, hence the share
        // * rise + dt in the expected ceiling.
        ui->runSeconds = share * rise;
        tyre->Force = 100;
        frames(1);
        // The min holds the ceiling at its late value once the rise is over, which the share of 3
        // exercises. With a ceiling of 160, one frame from 100 would add 60 / 60 * 0.3 = 0.3.
        const float ceiling = early + (late - early) * std::min(1.0f, (share * rise + dt) / rise);
        EXPECT_NEAR(tyre->Force, 100 + (ceiling - 100) * dt * 0.3f, 2e-3) << "at " << share << " of the rise";
    }
}

// Unlike a held tyre, whose Force is zeroed, a tyre that is too fast keeps its Force, so the drive
// resumes from the same value once it slows.
TEST_F(Tyre, NoDriveAndNoScoreAtSixtyOrMore) {
    startRun();
    frames(5);
    rb().setVelocity({0, 0, 61});
    int score = game->score;
    float force = tyre->Force;
    frames(1);
    EXPECT_EQ(game->score, score);
    EXPECT_EQ(tyre->Force, force);  // the drive keeps its value
}

// The score counts frames, not seconds, so a zero time scale has to stop it explicitly; frames go
// on running during a pause.
TEST_F(Tyre, PausedFramesNeitherDriveNorScore) {
    startRun();
    frames(10);
    int score = game->score;
    float z = body->position().z;
    world.engine().time().timeScale = 0;
    frames(30);
    EXPECT_EQ(game->score, score);
    EXPECT_FLOAT_EQ(body->position().z, z);
}

// The halves used here are exact in binary, so they are true ties. Rounding halves upward would
// turn 24.5 into 25 and 2.5 into 3.
TEST_F(Tyre, SpeedRoundsHalvesToEven) {
    struct Case { float speed; int expected; };
    for (Case c : {Case{24.5f, 24}, Case{25.5f, 26}, Case{2.5f, 2}, Case{3.5f, 4}, Case{0.49f, 0}}) {
        rb().setVelocity({0, 0, c.speed});
        EXPECT_EQ(tyre->getTyreSpeed(), c.expected) << c.speed;
    }
}

// Lanes lie at x = -2, 0 and 2. The steps share one tyre, so each starts in the lane the step
// before left, and their order matters.
TEST_F(Tyre, OneRequestMovesOneLaneAndOutwardRequestsInOuterLanesAreDropped) {
    startRun();
    Object* target = tyre->leftRight_mover.get();
    struct Step { bool left; float x; bool laneLeft, laneMid, laneRight; };
    const Step steps[] = {
        {true, -2, true, false, false},   // middle -> left
        {true, -2, true, false, false},   // left in the left lane: dropped
        {false, 0, false, true, false},   // back to the middle
        {false, 2, false, false, true},   // right
        {false, 2, false, false, true},   // right in the right lane: dropped
        {true, 0, false, true, false},
    };
    for (const Step& s : steps) {
        (s.left ? tyre->leftSwipe : tyre->rightSwipe) = true;
        // Called directly, without a frame, so that exactly one request is handled per step.
        tyre->movement();
        EXPECT_FLOAT_EQ(target->position().x, s.x);
        EXPECT_EQ(tyre->laneLeft, s.laneLeft);
        EXPECT_EQ(tyre->laneMid, s.laneMid);
        EXPECT_EQ(tyre->laneRight, s.laneRight);
        // A dropped request is cleared as well; left standing, it would move the tyre later, once
        // there was a lane to move into.
        EXPECT_FALSE(tyre->leftSwipe || tyre->rightSwipe);
    }
}

// A left and a right request together end in the middle, with both flags used up and one lane flag
// set.
TEST_F(Tyre, BothRequestsAtOnceLeaveTheTyreInExactlyOneLane) {
    startRun();
    tyre->leftSwipe = tyre->rightSwipe = true;
    tyre->movement();
    EXPECT_EQ(int(tyre->laneLeft) + int(tyre->laneMid) + int(tyre->laneRight), 1);
    EXPECT_TRUE(tyre->laneMid);
    EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, 0);
    EXPECT_FALSE(tyre->leftSwipe || tyre->rightSwipe);
    tyre->leftSwipe = true;  // and the lanes still work afterwards
    tyre->movement();
    EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, -2);
}

// A swipe flag outlives the held frames because movement() is what clears it, and that does not
// run until the tyre drives.
TEST_F(Tyre, RequestsRaisedWhileHeldAreCarriedOutInTheFirstDrivenFrame) {
    tyre->canMove = false;
    tyre->rightSwipe = true;
    frames(10);
    EXPECT_TRUE(tyre->rightSwipe);
    EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, 0);
    startRun();
    frames(1);
    EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, 2);
}

// A key pressed while held is lost, whereas a raised swipe flag waits. The lane target jumps to x
// = 2 within one frame; the body follows gradually and is within 0.05 of it 60 frames later.
TEST_F(Tyre, KeysAreReadOnlyInsideMovementAndTheBodyGlidesToTheLane) {
    InputEvent d(InputEvent::Kind::KeyDown);
    d.key = Key::D;
    world.engine().input().push(d);
    frames(1);  // held: the key is not seen
    EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, 0);
    startRun();
    world.engine().input().push(d);
    frames(1);
    EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, 2);
    frames(60);
    EXPECT_NEAR(body->position().x, 2, 0.05);
}

TEST_F(Tyre, TheArrowKeysSteerAsAAndDDo) {
    startRun();
    frames(1);
    struct Case { Key key; float laneX; };
    // Each laneX follows from the keys before it: the third Left finds the tyre already at -2 and
    // is dropped, and Up changes nothing.
    for (Case c : {Case{Key::Right, 2}, Case{Key::Left, 0}, Case{Key::Left, -2}, Case{Key::Left, -2}, Case{Key::Right, 0},
                   Case{Key::Up, 0}, Case{Key::D, 2}, Case{Key::A, 0}}) {
        InputEvent e(InputEvent::Kind::KeyDown);
        e.key = c.key;
        world.engine().input().push(e);
        frames(1);
        EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, c.laneX) << "after key " << int(c.key);
    }
}

// At exactly 15 nothing is taken, and 15.5 leaves 0.5, so a push cannot bring Force below zero. No
// frame runs here, so the drive does not alter the values.
TEST_F(Tyre, SidePushesTakeFifteenOnlyAboveFifteen) {
    struct Case { float force, after; };
    for (Case c : {Case{15, 15}, Case{10, 10}, Case{15.5f, 0.5f}, Case{200, 185}}) {
        tyre->Force = c.force;
        tyre->resetPosition_whileMovingToRightSideCollision();
        EXPECT_FLOAT_EQ(tyre->Force, c.after) << c.force;
    }
    // After four pushes in a row the target is still one lane out: the reset sets a fixed lane
    // instead of stepping sideways from the current one.
    EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, -2);
    EXPECT_TRUE(tyre->laneLeft);
    tyre->resetPosition_whileMovingToLeftSideCollision();
    EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, 2);
    EXPECT_TRUE(tyre->laneRight);
    tyre->resetPositionToCenter();
    EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, 0);
    EXPECT_TRUE(tyre->laneMid);
}

// The probe tells ground by its tag, so retagging is enough to make the tyre count as airborne.
// Points still come during the 0.3 s of grace and stop after it.
TEST_F(Tyre, AirborneFromPointThreeSeconds) {
    startRun();
    frames(5);
    // Take the ground away under the probe: every segment off.
    for (ObjectRef g : world.engine().findAllWithTag("Ground")) g->setTag("Untagged");
    int from = game->score;
    frames(17);  // 0.283 s
    EXPECT_FALSE(tyre->notGround);
    EXPECT_EQ(game->score, from + 17);
    frames(2);   // 0.317 s
    EXPECT_TRUE(tyre->notGround);
    // Read after the flag has turned, since the frames around the limit may still have scored.
    int airborne = game->score;
    frames(5);
    EXPECT_EQ(game->score, airborne);
}

// The second query follows the move with no frame between, so the probe has to look at the ground
// when asked, not return a stored answer.
TEST_F(Tyre, ProbeSeesOnlyGroundWithinPointNine) {
    EXPECT_TRUE(probe->isGrounded());
    Object* carrier = probe->object();
    carrier->setPosition(carrier->position() + Vec3{0, 0.8f, 0});
    EXPECT_FALSE(probe->isGrounded());
}

// After a crash no lane flag is set, unlike the resets, which leave one. The force is read before
// any physics step can use it up: 40 upwards and 75 against the direction of travel.
TEST_F(Tyre, CrashKicksBackAndClearsTheLanes) {
    tyre->reactOnCollision();
    EXPECT_FALSE(tyre->laneLeft || tyre->laneMid || tyre->laneRight);
    Vec3 f = rb().pendingForce();
    EXPECT_FLOAT_EQ(f.y, 40);
    EXPECT_FLOAT_EQ(f.z, -75);
}

// The ramp sets a fixed mass of 0.12 and adds a forward push of 5; the reset goes back to
// startMass, whatever the template gave.
TEST_F(Tyre, RampLightensAndResetRestoresTheStartMass) {
    float start = tyre->startMass;
    tyre->Tyre_decreasemass();
    EXPECT_FLOAT_EQ(rb().mass(), 0.12f);
    EXPECT_FLOAT_EQ(rb().pendingForce().z, 5);
    tyre->resetTyre_Mass();
    EXPECT_FLOAT_EQ(rb().mass(), start);
}

// Fill is speed / 50, capped at 1, and the needle turns from 90 to -90 as 90 - 180 * fill: speed
// 31 gives 0.62 and 90 - 111.6 = -21.6. The effect is still off at 30 and on at 31.
TEST_F(Tyre, SpeedBarTable) {
    struct Case { float speed, fill, needle; bool fx; };
    for (Case c : {Case{0, 0, 90, false}, Case{25, 0.5f, 0, false}, Case{30, 0.6f, -18, false},
                   Case{31, 0.62f, -21.6f, true}, Case{50, 1, -90, true}, Case{80, 1, -90, true}}) {
        ui->UpdateSpeedBar(c.speed);
        EXPECT_NEAR(ui->speedMeter_FillImage.get()->fillAmount(), c.fill, 1e-5) << c.speed;
        EXPECT_NEAR(ui->speedMeter_NeedleImage.get()->rotation, c.needle, 1e-4) << c.speed;
        EXPECT_EQ(ui->speedFx_template.activeSelf(), c.fx) << c.speed;
    }
}

}  // namespace
}  // namespace rollway::test
