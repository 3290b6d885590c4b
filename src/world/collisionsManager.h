#pragma once
// What the tyre meets on the track, decided by the other object's tag: coins and power-ups
// are collected, jumpers launch, ramps lighten, side walls push back into a lane,
// obstacles crash, kill zones and the finish end the run, recycle triggers keep the track
// going. On the tyre's rolling body; a revive brings a fresh one.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Tyre3;
class UiAnimator;

class collisionsManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(collisionsManager)
public:
    Ref<Tyre3> tyre;
    Ref<UiAnimator> anim_coinCanvas;

    void started() override;
    void triggerBegin(const Collision& c) override;
    void triggerStay(const Collision& c) override;
    void triggerEnd(const Collision& c) override;
    void contactBegin(const Collision& c) override;

    void openRevivePanel();   // reached as the delayed call "openRevivePanel"

    // After the crash moment (hit-stop, knock, bounces, shake) has played.
    static constexpr float revivePanelDelay = 1.2f;
    static void describe(Describe<collisionsManager>& d);

private:
    struct PickupRule;
    static const PickupRule pickupRules[];

    // The rows' own effects on the run.
    void killZone(Object& trigger);
    void finish(Object& trigger);
    void coin(Object& trigger);
    void magnet(Object& trigger);
    void coin2x(Object& trigger);
    void jumper(Object& trigger);
    void battery(Object& trigger);
    void recycle(Object& trigger);

    void pickupEffect();
    void crash();
    bool canMove() const;
};

// Starts a named animation ("MoveCar") when the tyre arrives, and clears the animated
// object away six seconds after.
class triggerAnimation : public Behaviour {
    ROLLWAY_BEHAVIOUR(triggerAnimation)
public:
    Ref<UiAnimator> anim;

    void triggerBegin(const Collision& c) override;
    static void describe(Describe<triggerAnimation>& d);

private:
    void destroy();
};

// Removes its own object when a control or an animation event asks.
class destroyObject : public Behaviour {
    ROLLWAY_BEHAVIOUR(destroyObject)
public:
    void destroyNow();
    static void describe(Describe<destroyObject>& d) { d.method("destroyNow", &destroyObject::destroyNow); }
};

}  // namespace rollway
