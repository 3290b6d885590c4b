#pragma once
// An animation controller with named triggers. Each clip, defined in the scene data, is a
// trigger name and a few short tweens that play together when the trigger fires:
//
//   {"class": "UiAnimator", "fields": {"clips": [
//     {"trigger": "pick", "tweens": [{"kind": "pulse", "amount": 1.3, "duration": 0.2}]},
//     {"trigger": "Play", "tweens": [{"kind": "fade", "alphaFrom": 0, "alphaTo": 1, "duration": 0.3},
//                                    {"kind": "move", "offsetFrom": [0, -80, 0], "duration": 0.3}]},
//     {"trigger": "MoveCar", "tweens": [{"kind": "move", "offsetTo": [0, 0, 40], "duration": 6}]}]}}
//
// Kinds: "pulse" grows to `amount` times and back; "scale" goes from `scaleFrom` to `scaleTo`;
// "move" shifts from `offsetFrom` to `offsetTo` (canvas units on a widget, world units on a
// 3D object); "fade" takes the widget and its children from `alphaFrom` to `alphaTo`.
// After a tween ends its last value stays (a pulse ends at its rest size). A widget's
// animation changes where it is drawn and hit, never its UiRect fields; a 3D object's
// move and scale are added to its transform as they play.
//
// Runs in game time (stands still while paused) unless `unscaledTime`. Main thread; the
// tweens advance in the frame step.
//
// Panels that leave with a flourish: `hide()` plays the clip named by `playOnHide` and
// hides the object when that clip ends; while it plays the widget still draws but no
// longer takes the pointer. `show()` shows the object again (calling off a hide under way).
// Without such a clip `hide()` hides at once. showAnimated/hideAnimated do the same for any
// object, through its animator when it has one. Show such a panel with show() or
// showAnimated: setActive(true) on a panel still leaving changes nothing, and it goes.

#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

struct UiTween {
    std::string kind = "pulse";      // "pulse", "scale", "move", "fade"
    float duration = 0.25f;          // seconds
    float delay = 0;                 // seconds after the trigger
    std::string ease = "outQuad";    // "linear", "inQuad", "outQuad", "inOutQuad", "outBack"
    float amount = 1.2f;             // pulse: peak scale
    float scaleFrom = 1, scaleTo = 1;
    Vec3 offsetFrom, offsetTo;
    float alphaFrom = 1, alphaTo = 1;
    bool loop = false;               // starts again at its end until another trigger of its kind
    static void describe(Fields<UiTween>& f);
};

struct UiClip {
    std::string trigger;
    std::vector<UiTween> tweens;
    static void describe(Fields<UiClip>& f);
};

class UiAnimator : public Behaviour {
    ROLLWAY_BEHAVIOUR(UiAnimator)
public:
    std::vector<UiClip> clips;
    std::string playOnShow;          // trigger fired each time the object is shown ("" = none)
    std::string playOnHide;          // trigger hide() plays before the object goes ("" = none)
    bool unscaledTime = false;

    // Plays the clip of that trigger from its start (named method). An unknown trigger is
    // ignored; a tween of the same kind that is still playing gives way to the new one.
    void setTrigger(std::string name);
    bool playing() const { return !running_.empty(); }
    // Named methods (bindable): show the object, or play `playOnHide` and then hide it.
    void show();
    void hide();
    bool hiding() const { return hiding_; }

    // The current values the tweens give (1, zero and 1 at rest).
    float scale() const { return scale_ * pulse_; }
    Vec3 offset() const { return offset_; }
    float alpha() const { return alpha_; }

    void created() override;
    void frame() override;
    static void describe(Describe<UiAnimator>& d);

private:
    struct Running {
        std::size_t clip, tween;
        float time;      // seconds since the trigger
    };
    void advance(float dt);
    void apply3d();

    std::vector<Running> running_;
    float scale_ = 1, pulse_ = 1, alpha_ = 1;
    Vec3 offset_;
    Vec3 appliedOffset_;           // 3D: what is in the transform now
    float appliedScale_ = 1;
    std::int64_t lastFrame_ = -2;  // to notice being shown again
    bool hiding_ = false;          // hide() under way: the object goes when its clip ends
};

// Shows or hides `object`, through the animator on it when there is one (see above).
void showAnimated(ObjectRef object);
void hideAnimated(ObjectRef object);

}  // namespace rollway
