// Swipes, the lane follower's neighbours, the follow cameras and the height award.

#include "TyreFixture.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/WorldText.h"
#include "tyre/ChangeWheelPosition.h"
#include "tyre/SwipeDetector.h"
#include "tyre/playerFollowTyre.h"
#include "tyre/swipeLanes_LeftRight.h"
#include "tyre/yPositionParkour.h"

namespace rollway::test {
namespace {

using Controls = TyreFixture;

// Only queues the event; the tests run a frame after it so that the engine takes it in.
void pointer(Engine& e, InputEvent::Kind kind, Vec2 at) { e.input().push(InputEvent(kind, at)); }

TEST_F(Controls, PointerSwipeMustTravelMoreThanSeventyPixels) {
    struct Case { float travel; bool right; };
    for (Case c : {Case{70, false}, Case{70.5f, true}, Case{-70.5f, false}}) {
        // A request stays pending while the tyre is held, so the last case's flag would spill into
        // this one.
        tyre->leftSwipe = tyre->rightSwipe = false;
        Engine& e = world.engine();
        pointer(e, InputEvent::Kind::PointerDown, {300, 600});
        frames(1);
        pointer(e, InputEvent::Kind::PointerUp, {300 + c.travel, 640});
        frames(1);  // held tyre: the request stays pending
        EXPECT_EQ(tyre->rightSwipe, c.right) << c.travel;
        EXPECT_EQ(tyre->leftSwipe, c.travel < -70) << c.travel;
    }
}

TEST_F(Controls, TouchSwipeCountsFromExactlyTenPixelsAndIgnoresPurelyVertical) {
    ObjectRef o = world.engine().createObject("swipes");
    o->add<SwipeDetector>();
    struct Case { Vec2 to; bool right; bool left; };
    for (Case c : {Case{{310, 600}, true, false}, Case{{309.9f, 600}, false, false}, Case{{300, 700}, false, false},
                   Case{{290, 640}, false, true}}) {
        tyre->leftSwipe = tyre->rightSwipe = false;
        std::size_t from = Log::history().size();
        Engine& e = world.engine();
        e.input().push(InputEvent(InputEvent::Kind::TouchBegan, {300, 600}, 1));
        frames(1);
        e.input().push(InputEvent(InputEvent::Kind::TouchEnded, c.to, 1));
        frames(1);
        bool logged = Log::containsSince("swipe: ", from);
        EXPECT_EQ(logged, c.right || c.left) << c.to.x << "," << c.to.y;
        // movement() ran at once and carried the request out.
        if (c.right) {
            EXPECT_FLOAT_EQ(tyre->leftRight_mover.get()->position().x, 2);
        }
        if (c.left) {
            // (290, 640) less (300, 600) is (-10, 40), about 41.23 long; divided by that length it
            // is (-0.24, 0.97).
            EXPECT_TRUE(Log::containsSince("swipe: left(-0.24, 0.97)", from));
        }
    }
}

// From x 1.0 a step right is refused; from 0.5 it adds 2 and gives 2.5. A frame runs after each
// placement, before the step is asked for.
TEST_F(Controls, ChangeWheelPositionStepsTwoWithinBands) {
    ObjectRef o = world.engine().createObject("wheel");
    auto& w = o->add<ChangeWheelPosition>();
    o->setPosition({1.0f, 0, 0});
    frames(1);
    w.moveTyreRight();
    EXPECT_FLOAT_EQ(o->position().x, 1.0f);
    o->setPosition({0.5f, 0, 0});
    frames(1);
    w.moveTyreRight();
    EXPECT_FLOAT_EQ(o->position().x, 2.5f);
}

TEST_F(Controls, FollowersKeepStillWhileTheTyreIsHeld) {
    ObjectRef camera = world.engine().createObject("cam");
    auto& f = camera->add<followTyre>();
    f.tyre = Ref<Tyre3>(tyre);
    f.tyrePosition = body->ref();
    f.difference = {0, 3, -6};
    f._camera = true;
    camera->setPosition({5, 5, 5});
    tyre->canMove = false;
    frames(10);
    EXPECT_EQ(camera->position(), (Vec3{5, 5, 5}));
    // Driving at a rounded speed of 0 after the first press: the camera does not move.
    tyre->canMove = true;
    f.cameraDifferece_afterwards = true;
    // 0.4 rounds to a speed of 0, so the body has a velocity while getTyreSpeed reports none.
    rb().setVelocity({0, 0, 0.4f});
    Vec3 before = camera->position();
    world.engine().time().timeScale = 1;
    frames(1);
    EXPECT_EQ(tyre->getTyreSpeed(), 0);
    EXPECT_EQ(camera->position(), before);
}

TEST_F(Controls, TyreCameraGlidesToTheStartOffsetWhileHeldAndAPressOverTheInterfaceKeepsIt) {
    auto* cam = tyreRoot->child(2)->find<playerFollowTyre>();
    Object* camObject = tyreRoot->child(2);
    camObject->setPosition(body->position() + Vec3{0, 10, 0});
    tyre->canMove = false;
    // The glide is judged by the distance left: ten frames must shorten it, not bring it to zero.
    float gap0 = distance(camObject->position(), body->position() + cam->difference_start);
    frames(10);
    float gap1 = distance(camObject->position(), body->position() + cam->difference_start);
    EXPECT_LT(gap1, gap0);
    startRun();
    // A button in the bottom-left corner: a press there is a press on the interface.
    ObjectRef canvas = world.engine().createObject("canvas");
    canvas->add<Canvas>();
    ObjectRef button = world.engine().createObject("button", canvas);
    auto& r = button->add<UiRect>();
    r.anchorMin = r.anchorMax = {0, 0};
    // The button reaches from the corner to 100 each way, so the press at (40, 40) hits it and the
    // one at (400, 700) does not.
    r.position = {50, 50};
    r.size = {100, 100};
    button->add<Button>();
    Engine& e = world.engine();
    e.input().push(InputEvent(InputEvent::Kind::PointerDown, {40, 40}));
    frames(1);
    EXPECT_FALSE(cam->assignedAfterwards);
    e.input().push(InputEvent(InputEvent::Kind::PointerUp, {40, 40}));
    frames(1);
    e.input().push(InputEvent(InputEvent::Kind::PointerDown, {400, 700}));
    frames(1);
    EXPECT_TRUE(cam->assignedAfterwards);
}

// Adds to the tyre's world a second probe that the test moves by hand, with the award component
// and its label. SetUp and jump both leave the probe low over the ground at z 5, so each jump
// starts from a landing.
class Parkour : public TyreFixture {
protected:
    void SetUp() override {
        TyreFixture::SetUp();
        ObjectRef label = world.engine().createObject("label");
        ui->parkourScore_Text = Ref<WorldText>(&label->add<WorldText>());
        // Hidden at first, so that a visible label later must come from an award.
        label->setActive(false);
        carrier = world.engine().createObject("jumpProbe");
        carrier->add<raycastDetection>();
        award = &carrier->add<yPositionParkour>();
        carrier->setPosition({0, 0.5f, 5});
        frames(1);
    }
    // Flies the probe through the given heights above the ground, a frame each, then lands it.
    void jump(std::initializer_list<float> heights) {
        for (float h : heights) {
            carrier->setPosition({0, h, 5});
            frames(1);
        }
        carrier->setPosition({0, 0.5f, 5});
        frames(1);
    }
    ObjectRef carrier;
    yPositionParkour* award = nullptr;
};

// The highest point of a flight decides the award: 6 gives none, 6.01 gives 10, and 7, 12.5, 9
// gives 20 although the probe is down at 9 before it lands.
TEST_F(Parkour, StagesAreStrictlyAboveSixTwelveAndEighteen) {
    // Taken once for the whole test, so the absence of 30 further down covers the earlier jumps
    // too.
    std::size_t from = Log::history().size();
    jump({3, 6});
    EXPECT_FALSE(Log::containsSince("Awarded Score", from));
    jump({3, 6.01f});
    EXPECT_TRUE(Log::containsSince("Awarded Score: 10", from));
    EXPECT_EQ(ui->parkourScore_Text.get()->text, "+ 10");
    jump({7, 12.5f, 9});
    EXPECT_TRUE(Log::containsSince("Awarded Score: 20", from));
    EXPECT_FALSE(Log::containsSince("Awarded Score: 30", from));
    jump({18.5f});  // one frame above 18 sets all three
    EXPECT_TRUE(Log::containsSince("Awarded Score: 30", from));
}

// A jump of one height takes two frames. When the label is checked after the second landing, 110
// frames have passed since the first landing and 60 since the second; 15 more make 75, or 1.25 s,
// by which time the label must be gone.
TEST_F(Parkour, ASecondAwardShowsForAFullSpellFromItsOwnLanding) {
    jump({7});
    ObjectRef label = ui->parkourScore_Text.get()->gameObject();
    EXPECT_TRUE(label.activeSelf());
    frames(48);  // 0.8 s
    jump({13});
    EXPECT_EQ(ui->parkourScore_Text.get()->text, "+ 20");
    frames(60);  // 1.0 s after the second landing; the first would have ended by now
    EXPECT_TRUE(label.activeSelf());
    frames(15);
    EXPECT_FALSE(label.activeSelf());
}

}  // namespace
}  // namespace rollway::test
