/*
 * Plays clips of tweens that scale, pulse, move or fade an object, and delays its hiding until the
 * leaving clip has played. setTrigger puts a clip's tweens on the running list; frame ages them
 * through advance, which stores the current scale, pulse, offset and alpha. apply3d carries offset
 * and scale over to objects without a UiRect. Hiding takes two steps: hide sets a flag and starts
 * the clip, and frame deactivates the object once none of that clip's tweens is running.
 */
#include "platform/ui/UiAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/ui/UiRect.h"

namespace rollway {
namespace {

float ease(const std::string& name, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (name == "linear") return t;
    if (name == "inQuad") return t * t;
    if (name == "inOutQuad") return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    if (name == "outBack") {
        const float c1 = 1.70158f, c3 = c1 + 1;
        // Goes past the target before settling: halfway through, the result is already about 1.09.
        return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    // Also the curve for a name that matches none of the above.
    return 1 - (1 - t) * (1 - t);  // outQuad
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void UiTween::describe(Fields<UiTween>& f) {
    f.field("kind", &UiTween::kind)
        .field("duration", &UiTween::duration)
        .field("delay", &UiTween::delay)
        .field("ease", &UiTween::ease)
        .field("amount", &UiTween::amount)
        .field("scaleFrom", &UiTween::scaleFrom)
        .field("scaleTo", &UiTween::scaleTo)
        .field("offsetFrom", &UiTween::offsetFrom)
        .field("offsetTo", &UiTween::offsetTo)
        .field("alphaFrom", &UiTween::alphaFrom)
        .field("alphaTo", &UiTween::alphaTo)
        .field("loop", &UiTween::loop);
}

void UiClip::describe(Fields<UiClip>& f) { f.field("trigger", &UiClip::trigger).field("tweens", &UiClip::tweens); }

void UiAnimator::setTrigger(std::string name) {
    for (std::size_t c = 0; c < clips.size(); ++c) {
        // The first clip with this trigger is played; an unknown name changes nothing.
        if (clips[c].trigger != name) continue;
        for (std::size_t t = 0; t < clips[c].tweens.size(); ++t) {
            const std::string& kind = clips[c].tweens[t].kind;
            // Tweens of one kind write the same value, so a new one ousts those running, from
            // whichever clip. Within one clip, too, the last tween of a kind wins.
            std::erase_if(running_, [&](const Running& r) { return clips[r.clip].tweens[r.tween].kind == kind; });
            running_.push_back({c, t, 0});
        }
        // Applies the starting values at once, without waiting for the next frame.
        advance(0);
        return;
    }
}

void UiAnimator::show() {
    Object* o = object();
    if (!o) return;
    bool wasHiding = hiding_;
    hiding_ = false;
    o->setActive(true);
    // An object that was inactive needs no trigger here: frame notices the gap in its frame count
    // and starts the clip.
    if (wasHiding && !playOnShow.empty()) setTrigger(playOnShow);  // still on screen: come back
}

void UiAnimator::hide() {
    Object* o = object();
    if (!o || !o->activeSelf()) return;
    const UiClip* leave = nullptr;
    for (const UiClip& c : clips)
        if (!playOnHide.empty() && c.trigger == playOnHide) leave = &c;
    // Without a leaving clip, or when the object gets no frames to play it in, it is switched off
    // immediately.
    if (!leave || !o->activeInHierarchy() || !enabled) {
        hiding_ = false;
        o->setActive(false);
        return;
    }
    if (hiding_) return;  // already on its way out
    hiding_ = true;
    setTrigger(playOnHide);
}

void showAnimated(ObjectRef object) {
    Object* o = object.get();
    if (!o) return;
    if (UiAnimator* a = o->find<UiAnimator>()) a->show();
    else o->setActive(true);
}

void hideAnimated(ObjectRef object) {
    Object* o = object.get();
    if (!o) return;
    if (UiAnimator* a = o->find<UiAnimator>()) a->hide();
    else o->setActive(false);
}

void UiAnimator::created() { running_.reserve(8); }

void UiAnimator::frame() {
    std::int64_t now = engine().time().frameCount;
    // A gap in the frame numbers means this did not run in between: last run in frame 10 and now
    // in 15 counts as shown again.
    bool shownAgain = now - lastFrame_ > 1;
    lastFrame_ = now;
    if (shownAgain) {
        hiding_ = false;  // hidden by other means and shown again
        if (!playOnShow.empty()) setTrigger(playOnShow);
    }
    const GameTime& t = engine().time();
    advance(unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
    if (hiding_) {
        bool leaving = false;
        // A looping tween never finishes, so one in the leaving clip keeps the object active until
        // another trigger replaces it.
        for (const Running& r : running_) leaving |= clips[r.clip].trigger == playOnHide;
        if (!leaving) {
            // Gone: at rest again, so the next showing starts from the widget as laid out.
            hiding_ = false;
            running_.clear();
            // The applied offset and scale are left alone: they record what a 3D object still
            // carries, and the next advance takes it back from there.
            scale_ = pulse_ = alpha_ = 1;
            offset_ = {};
            object()->setActive(false);
        }
    }
}

void UiAnimator::advance(float dt) {
    for (std::size_t i = 0; i < running_.size();) {
        Running& r = running_[i];
        r.time += dt;
        // Running entries hold indices into clips, so the clips must not be shortened or reordered
        // while tweens run.
        const UiTween& tw = clips[r.clip].tweens[r.tween];
        // The floor keeps a duration of zero from dividing by zero; such a tween is over almost as
        // soon as its delay ends.
        float length = std::max(tw.duration, 1e-4f);
        // Negative during the delay, when the tween holds its starting value.
        float local = r.time - tw.delay;
        // The delay is outside the wrap and so happens once: with length 0.5, a local time of 1.2
        // becomes 0.2.
        if (tw.loop && local > length) local = std::fmod(local, length);
        float p = local < 0 ? 0 : ease(tw.ease, local / length);
        if (tw.kind == "pulse") {
            // Up for the first half, down for the second.
            float u = local < 0 ? 0 : std::clamp(local / length, 0.0f, 1.0f);
            // The way down mirrors the way up: u = 0.25 and u = 0.75 both ease 0.5.
            float wave = u < 0.5f ? ease(tw.ease, u * 2) : ease(tw.ease, (1 - u) * 2);
            pulse_ = mix(1, tw.amount, wave);
        } else if (tw.kind == "scale") {
            scale_ = mix(tw.scaleFrom, tw.scaleTo, p);
        } else if (tw.kind == "move") {
            offset_ = tw.offsetFrom + (tw.offsetTo - tw.offsetFrom) * p;
        } else if (tw.kind == "fade") {
            alpha_ = std::clamp(mix(tw.alphaFrom, tw.alphaTo, p), 0.0f, 1.0f);
        }
        bool done = !tw.loop && local >= length;
        if (done) {
            // Only the pulse returns to rest; the other kinds keep their end value after the tween
            // is gone.
            if (tw.kind == "pulse") pulse_ = 1;
            // The next entry moves into this position, so i stays; r must not be used after this.
            running_.erase(running_.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    apply3d();
}

void UiAnimator::apply3d() {
    Object* o = object();
    if (!o || o->find<UiRect>()) return;  // widgets are moved by the layout
    // Only the change since the last call is added, so movement from elsewhere is kept: from
    // offset 0.2 to 0.5 the object moves by 0.3.
    Vec3 delta = offset_ - appliedOffset_;
    if (delta.sqrLength() > 0) o->setLocalPosition(o->localPosition() + delta);
    appliedOffset_ = offset_;
    float s = scale();
    // Scale works by ratio for the same reason: from an applied 0.5 to 1 the object's scale is
    // doubled.
    if (s != appliedScale_ && appliedScale_ != 0) o->setLocalScale(o->localScale() * (s / appliedScale_));
    appliedScale_ = s;
}

void UiAnimator::describe(Describe<UiAnimator>& d) {
    d.field("clips", &UiAnimator::clips)
        .field("playOnShow", &UiAnimator::playOnShow)
        .field("playOnHide", &UiAnimator::playOnHide)
        .field("unscaledTime", &UiAnimator::unscaledTime)
        .method("setTrigger", &UiAnimator::setTrigger)
        .method("show", &UiAnimator::show)
        .method("hide", &UiAnimator::hide);
}

ROLLWAY_REGISTER(UiAnimator)

}  // namespace rollway
