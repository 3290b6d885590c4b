#pragma once
// A fair revive: for a short grace after a revive the tyre passes through obstacles, and its
// looks blink to say so. On the tyre template's root, idle until the revive starts it.
//
// Each physics step of the grace, the obstacles (objects tagged "gameOver", with their side
// walls) that the tyre is about to touch have their colliders switched off, so it rolls
// through them and no crash is counted; once the grace is over, each is switched on again
// as soon as the tyre is clear of it. Holes and kill zones still count.
//
// An obstacle it passes in the tyre's lane is hidden too, until the main camera, following
// behind, is past it: the camera never sits inside the barrier the tyre rolled through.

#include <vector>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Collider;

class reviveGrace : public Behaviour {
    ROLLWAY_BEHAVIOUR(reviveGrace)
public:
    float graceSeconds = 2;      // how long the tyre passes through obstacles
    float blinkInterval = 0.1f;  // the looks are hidden and shown by turns this often
    ObjectRef looks;             // what blinks: the tyre's visible parts
    float timeLeft = 0;          // of the grace; 0 when none runs

    // Called by the revive on the new tyre, once its rolling body is in place.
    void begin();
    // The grace runs, or obstacles it switched off still wait for the tyre to clear them.
    bool active() const { return timeLeft > 0 || !passing_.empty(); }

    void physicsStep() override;
    void frame() override;
    void destroyed() override;   // a tyre that goes mid-grace leaves no obstacle switched off

    static void describe(Describe<reviveGrace>& d);

private:
    struct Passing {
        ObjectRef obstacle;
        std::vector<Ref<Collider>> colliders;   // the ones this grace switched off
    };
    struct Hidden {
        ObjectRef obstacle;
        float farZ;                             // the camera past this, it shows again
    };
    Object* body() const;
    void sweep();                 // switch off the obstacles close to the tyre
    void release(bool all);       // switch back on those the tyre has cleared (or all)
    bool clearOf(const Object& obstacle) const;
    void hideIfInView(Object& obstacle);   // in the tyre's lane: hidden from the camera
    void showPassed(bool all);             // shows those the camera is past (or all)

    std::vector<Passing> passing_;
    std::vector<Hidden> hidden_;
    float blinkClock_ = 0;
};

}  // namespace rollway
