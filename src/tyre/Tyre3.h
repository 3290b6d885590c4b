#pragma once
// The player's tyre: drives its rolling body forward with a drive that grows toward a
// ceiling, counts the run score, reports the speed to the HUD and moves the lane target on
// lane requests. Everything else acts on the tyre through these fields and operations.

#include <cstdint>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class RigidBody;
class raycastDetection;

class Tyre3 : public Behaviour {
    ROLLWAY_BEHAVIOUR(Tyre3)
public:
    static StaticInstance<Tyre3> instance;   // the newest tyre; a revive overwrites it

    Ref<RigidBody> rb;                  // the rolling body's, found when the tyre starts
    float startForce = 0;               // drive at the start of a run
    // The ceiling the drive approaches rises over a run, from driveCeiling at its start to
    // lateDriveCeiling after ceilingRiseSeconds of driving (a revive carries on the clock).
    float driveCeiling = 250;
    float lateDriveCeiling = 250;
    float ceilingRiseSeconds = 0;
    float xValue = 0;                   // lane offset: lanes at -xValue, 0, +xValue
    float Force = 0;                    // the drive
    ObjectRef leftRight_mover;          // the lane target the body glides after
    Ref<raycastDetection> rayCast;      // ground probe
    bool laneLeft = false, laneMid = true, laneRight = false;
    bool leftSwipe = false, rightSwipe = false;   // pending lane requests
    float startMass = 0;
    bool canMove = true;
    bool notGround = false;
    bool usingJumpBoosters = false;
    float airTime = 0;
    float lastIncrement = 0;
    float fallSpeed = 0;                // the fastest drop of this time in the air

    // --- lifecycle ---
    void created() override;
    void started() override;
    void frame() override;

    // The rolling body: the template's second child, the one that moves and collides.
    Object* body() const { return object() ? object()->child(1) : nullptr; }
    // The camera that follows it: the template's third child.
    Object* camera() const { return object() ? object()->child(2) : nullptr; }

    // --- drive, score and lanes ---
    void movement();
    std::int32_t getTyreSpeed() const;   // rounded, halves to even
    float speed() const;
    float ceilingNow() const;           // the drive's ceiling at this point of the run
    void stopTyre_forcely();

    // --- reactions (collision handler, power-ups) ---
    void reactOnCollision();
    void reactOnJumper();
    void jumpAbility();
    void unfreezeRotation();
    void freezeRotation_AfterRevive();
    void UsingRampOrJumpBooster() { usingJumpBoosters = true; }
    void notUsingRampOrJumpBooster();
    void resetTyre_Mass();
    void Tyre_decreasemass();
    void resetPosition_whileMovingToRightSideCollision();
    void resetPosition_whileMovingToLeftSideCollision();
    void resetPositionToCenter();

    // --- control hooks ---
    void restart();
    void moveTyreRight();
    void moveTyreleft();
    void tyreMoveNow() { canMove = true; }

    static constexpr float driveApproachRate = 0.3f;
    static constexpr float driveSpeedLimit = 60;
    static constexpr float airborneDelay = 0.3f;
    static constexpr float speedReportInterval = 0.08f;
    static constexpr float thudAfterAir = 0.25f;      // seconds in the air before a landing thuds
    static constexpr float loudestFall = 14;          // a drop this fast (units a second) thuds loudest

    static void describe(Describe<Tyre3>& d);

private:
    void sendLaneTarget(float x);
    void changeLane(float x);           // the player's lane change: the target and its whoosh
    void landed();                      // back on the ground after a time in the air
    void sidePush(float x);
    Vec3 up() const;
    Vec3 forward() const;
    void addForce(Vec3 f);
};

}  // namespace rollway
