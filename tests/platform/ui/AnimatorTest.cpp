// The animation controller: named triggers play the tweens the scene defines.

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiAnimator.h"

using namespace rollway;
using testkit::Stage;

namespace {

// Drives UiAnimator through engine frames on a test stage and checks how widgets and a 3D object
// look while a clip runs and after it. Tweens are grouped into clips under a trigger name, and a
// clip starts from a trigger, from the object being shown or from a request to hide it. Time moves
// only through frame(), about a sixtieth of a second a call, so frame counts stand for points
// within a clip. Screen rectangles and alpha are read after an explicit layout().
UiClip clip(std::string trigger, UiTween t) { return {std::move(trigger), {std::move(t)}}; }

// Linear easing keeps expected values to plain arithmetic: halfway through the duration is halfway
// through the change.
UiTween tween(std::string kind, float duration) {
    UiTween t;
    t.kind = std::move(kind);
    t.duration = duration;
    t.ease = "linear";
    return t;
}

}  // namespace

TEST(UiAnimatorTest, APulseGrowsTheWidgetAndReturns) {
    Stage s;
    ObjectRef c = s.canvas();
    ObjectRef counter = s.widget(c, "CoinCounter", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    ObjectRef label = s.widget(counter, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& anim = counter->add<UiAnimator>();
    UiTween pulse = tween("pulse", 0.2f);
    pulse.amount = 1.5f;
    anim.clips.push_back(clip("pick", pulse));
    s.frame();
    anim.setTrigger("pick");
    for (int i = 0; i < 6; ++i) s.frame();   // 0.1 s: the peak
    s.ui().layout();
    EXPECT_NEAR(anim.scale(), 1.5f, 0.02f);
    EXPECT_NEAR(counter->find<UiRect>()->screenRect.size().x, 150, 2);
    EXPECT_NEAR(label->find<UiRect>()->screenRect.size().y, 75, 2);   // children grow with it
    // 6 + 8 frames are about 0.23 s, past the 0.2 s pulse, so the scale is back at 1 exactly and
    // not just close to it.
    for (int i = 0; i < 8; ++i) s.frame();
    s.ui().layout();
    EXPECT_FLOAT_EQ(anim.scale(), 1);
    EXPECT_FALSE(anim.playing());
    EXPECT_FLOAT_EQ(counter->find<UiRect>()->screenRect.size().x, 100);
}

TEST(UiAnimatorTest, MoveAndFadeChangeWhereAndHowAWidgetShowsButNotItsFields) {
    Stage s;
    ObjectRef c = s.canvas();
    ObjectRef panel = s.widget(c, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    ObjectRef child = s.widget(panel, "Child", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& anim = panel->add<UiAnimator>();
    UiTween move = tween("move", 0.5f);
    move.offsetFrom = {0, -200, 0};
    UiTween fade = tween("fade", 0.5f);
    fade.alphaFrom = 0;
    // Both tweens run side by side: the 40 frames below, about 0.67 s, finish them, which two 0.5
    // s tweens in a row would not.
    anim.clips.push_back({"Play", {move, fade}});
    anim.playOnShow = "Play";
    s.frame();                     // shown: plays at once
    s.ui().layout();
    // One frame covers at most a thirtieth of the 0.5 s move, so about 193 of the 200 offset is
    // left: the centre is near 447, under the bound of 490.
    EXPECT_LT(panel->find<UiRect>()->screenRect.centre().y, 640 - 150);
    EXPECT_LT(child->find<UiRect>()->alpha, 0.1f);
    for (int i = 0; i < 40; ++i) s.frame();
    s.ui().layout();
    EXPECT_FLOAT_EQ(panel->find<UiRect>()->screenRect.centre().y, 640);
    EXPECT_FLOAT_EQ(child->find<UiRect>()->alpha, 1);
    // The animation is an offset on top of the position field and never ends up in it, so layout
    // data needs no restoring.
    EXPECT_EQ(panel->find<UiRect>()->position, (Vec2{0, 0}));

    panel->setActive(false);       // shown again later: plays again
    s.frame();
    panel->setActive(true);
    s.frame();
    s.ui().layout();
    EXPECT_LT(child->find<UiRect>()->alpha, 0.1f);
}

TEST(UiAnimatorTest, AMoveOnA3dObjectAddsToItsPositionAndGameTimeDrivesIt) {
    Stage s;
    ObjectRef car = s.engine->createObject("Car");
    car->setLocalPosition({2, 0, 10});
    auto& anim = car->add<UiAnimator>();
    UiTween drive = tween("move", 1);
    drive.offsetTo = {0, 0, 30};
    anim.clips.push_back(clip("MoveCar", drive));
    anim.setTrigger("NoSuchTrigger");   // ignored
    EXPECT_FALSE(anim.playing());
    anim.setTrigger("MoveCar");
    s.engine->time().timeScale = 0;     // paused: nothing moves
    for (int i = 0; i < 30; ++i) s.frame();
    EXPECT_FLOAT_EQ(car->localPosition().z, 10);
    s.engine->time().timeScale = 1;
    for (int i = 0; i < 30; ++i) s.frame();
    // 30 frames are half of the 1 s move: 10 + 30 / 2 = 25. One frame is worth 0.5, so the
    // tolerance allows for one frame either way.
    EXPECT_NEAR(car->localPosition().z, 25, 0.6f);
    // Works only if the clip adds its change to the current position. Writing start plus offset
    // would lose this step; instead x ends at 2 + 1 = 3 and z at 10 + 30 = 40.
    car->setLocalPosition(car->localPosition() + Vec3{1, 0, 0});  // other motion still counts
    for (int i = 0; i < 40; ++i) s.frame();
    EXPECT_NEAR(car->localPosition().z, 40, 1e-3);
    EXPECT_NEAR(car->localPosition().x, 3, 1e-3);
}

namespace {

// A panel that fades out over 0.2 s when hidden, with a button on it.
struct LeavingPanel {
    Stage s;
    ObjectRef panel;
    ObjectRef close;
    UiAnimator* anim;
    LeavingPanel() {
        ObjectRef c = s.canvas();
        panel = s.widget(c, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
        close = s.widget(panel, "Close", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
        close->add<Button>();
        anim = &panel->add<UiAnimator>();
        UiTween fadeIn = tween("fade", 0.2f), fadeOut = tween("fade", 0.2f);
        fadeIn.alphaFrom = 0;
        fadeOut.alphaTo = 0;
        anim->clips = {clip("open", fadeIn), clip("close", fadeOut)};
        anim->playOnShow = "open";
        anim->playOnHide = "close";
        for (int i = 0; i < 20; ++i) s.frame();   // shown and settled
    }
    // Lays out first so that hit-testing sees the current state, then asks what is under the
    // middle of the 720 x 1280 stage, where the close button sits.
    bool touchable() {
        s.ui().layout();
        return s.ui().buttonAt({360, 640}) == close->find<Button>();
    }
};

}  // namespace

TEST(UiAnimatorTest, HidePlaysTheLeavingClipUntouchableThenHidesAndComesBackAtRest) {
    LeavingPanel p;
    ASSERT_TRUE(p.touchable());
    p.anim->hide();
    p.s.frame();
    EXPECT_TRUE(p.panel->activeSelf());        // still drawn while it leaves
    EXPECT_TRUE(p.anim->hiding());
    EXPECT_FALSE(p.touchable());               // but a second tap goes nowhere
    for (int i = 0; i < 6; ++i) p.s.frame();   // 0.12 s: half faded
    p.s.ui().layout();
    // 7 of the clip's 12 frames have run, so alpha is near 1 - 7/12 = 0.42.
    EXPECT_LT(p.close->find<UiRect>()->alpha, 0.7f);
    for (int i = 0; i < 10; ++i) p.s.frame();
    EXPECT_FALSE(p.panel->activeSelf());
    EXPECT_FALSE(p.anim->hiding());

    p.anim->playOnShow.clear();                 // shown again without an entrance: at rest at once
    p.panel->setActive(true);
    p.s.frame();
    EXPECT_TRUE(p.touchable());
    // The leaving fade ended at alpha 0; that end value must not stick to the panel once it is
    // shown again.
    EXPECT_FLOAT_EQ(p.close->find<UiRect>()->alpha, 1);
}

TEST(UiAnimatorTest, ShowCallsOffAHideUnderWayAndHideWithoutAClipHidesAtOnce) {
    LeavingPanel p;
    p.anim->hide();
    for (int i = 0; i < 4; ++i) p.s.frame();
    showAnimated(p.panel->ref());
    // Half a second, long enough for a hide that was still pending to finish and deactivate the
    // panel.
    for (int i = 0; i < 30; ++i) p.s.frame();
    EXPECT_TRUE(p.panel->activeSelf());
    EXPECT_TRUE(p.touchable());
    p.s.ui().layout();
    EXPECT_FLOAT_EQ(p.close->find<UiRect>()->alpha, 1);

    // A name without a matching clip counts as having none: the panel goes inactive within the
    // call, with no frame run.
    p.anim->playOnHide = "nothing such";
    hideAnimated(p.panel->ref());
    EXPECT_FALSE(p.panel->activeSelf());
    hideAnimated(p.close->ref());              // no animator: plain hide
    EXPECT_FALSE(p.close->activeSelf());
    showAnimated(ObjectRef());                 // a dead handle: nothing happens
}
