#pragma once
// How a run ends, so that a player feels it: on a crash a short hit-stop, the tyre knocked
// back and bouncing, the camera shaken; on a flat battery the tyre rolls to a stop while the
// picture dims and the power-down sounds, and only then the revive panel. One in the game
// scene, placed after the main camera so that its shake follows the camera's own step.
//
// The hit-stop holds game time (time scale 0) for `hitStopSeconds` of real time; a pause
// asked for meanwhile keeps the game paused. The knock and the bounces are forces on the
// rolling body over a few physics steps, never jumps of its velocity.

#include "platform/math/Vec.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class RigidBody;

class crashMoment : public Behaviour {
    ROLLWAY_BEHAVIOUR(crashMoment)
public:
    static StaticInstance<crashMoment> instance;

    float hitStopSeconds = 0.08f;
    float knockBackSpeed = 5;      // units a second back along the track
    float knockUpSpeed = 4;        // and up
    int knockSteps = 3;            // physics steps the knock's force takes
    float bounceShare = 0.45f;     // of the landing speed, back up
    int bounces = 2;
    float shakeSeconds = 0.4f;
    float shakeAmount = 0.25f;     // units, at its start
    float powerDownSeconds = 0.5f; // from a flat battery to the revive panel
    ObjectRef mainCamera;
    ObjectRef dimmer;              // shown on a flat battery; its animation dims the picture

    void created() override;
    void frame() override;
    void physicsStep() override;
    void afterFrame() override;

    // Called by the collision handler at a crash, and by the battery when it runs flat.
    void crashed(RigidBody& body);
    void batteryFlat();

    bool hitStopping() const { return hitStopLeft_ > 0; }

    static void describe(Describe<crashMoment>& d);

private:
    Routine openPanelAfterPowerDown();
    void push(RigidBody& body, Vec3 towards, int steps);

    Ref<RigidBody> body_;
    float hitStopLeft_ = 0;
    bool knockDue_ = false;        // the knock comes when the hit-stop ends
    Vec3 pushTarget_;              // the velocity the push is taking the body to
    int pushStepsLeft_ = 0;
    int bouncesLeft_ = 0;
    float fallSpeed_ = 0;          // the fastest drop since the last push
    float shakeLeft_ = 0;
    Vec3 cameraRest_;
};

}  // namespace rollway
