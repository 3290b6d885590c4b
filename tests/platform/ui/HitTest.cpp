// Our own hit-testing: what a player's press would click, and what it must not.

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/scene/ClassInfo.h"
#include "platform/ui/Button.h"

using namespace rollway;
using testkit::Stage;

// The receiver of the test buttons' bindings.
class renderTestClicks : public Behaviour {
    ROLLWAY_BEHAVIOUR(renderTestClicks)
public:
    // Button names in the order their clicks arrived, so a test can check which button fired and
    // how often.
    std::vector<std::string> heard;
    void hit(std::string who) { heard.push_back(who); }
    // Makes the method reachable by text: a binding's call is the class name, a dot and this name.
    static void describe(Describe<renderTestClicks>& d) { d.method("hit", &renderTestClicks::hit); }
};
ROLLWAY_REGISTER(renderTestClicks)

namespace {

struct ButtonsStage : Stage {
    renderTestClicks* clicks;
    ObjectRef canvas;
    ButtonsStage() {
        clicks = &engine->createObject("Receiver")->add<renderTestClicks>();
        // Qualified because the member of the same name hides the base class function.
        canvas = Stage::canvas();
    }
    // The position counts from the parent's middle: -200 on the 720-wide canvas puts the centre at
    // x = 160. Each button sends its own name to the receiver, and a later sibling lies on top of
    // an earlier one.
    Button& button(ObjectRef parent, const std::string& name, Vec2 position, Vec2 size) {
        ObjectRef o = widget(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        Button& b = o->add<Button>();
        Binding binding;
        binding.call = "renderTestClicks.hit";
        binding.arg = name;
        b.onClick.push_back(binding);
        return b;
    }
};

Vec2 centre{360, 640};

}  // namespace

TEST(UiHitTest, TheButtonOnTopWinsOverTheOneBeneath) {
    ButtonsStage s;
    s.button(s.canvas, "Under", {0, 0}, {300, 300});
    Button& over = s.button(s.canvas, "Over", {0, 0}, {100, 100});
    s.ui().layout();
    EXPECT_EQ(s.ui().buttonAt(centre), &over);
    s.click(centre);
    // x = 480 is 120 from the middle: beyond Over's half-width of 50, within Under's 150.
    s.click({360 + 120, 640});  // only the lower one there
    EXPECT_EQ(s.clicks->heard, (std::vector<std::string>{"Over", "Under"}));
}

TEST(UiHitTest, AHiddenPanelsButtonsDoNotRespond) {
    ButtonsStage s;
    Button& beneath = s.button(s.canvas, "Beneath", {0, 0}, {300, 300});
    ObjectRef panel = s.widget(s.canvas, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    s.button(panel, "OnPanel", {0, 0}, {100, 100});
    // Only the parent is switched off. The button on it stays active itself, yet has to drop out
    // of both hit-testing and the clickable list.
    panel->setActive(false);
    s.ui().layout();
    EXPECT_EQ(s.ui().buttonAt(centre), &beneath);
    EXPECT_TRUE(s.ui().clickableButtons("renderTestClicks.hit").size() == 1);
    s.click(centre);
    EXPECT_EQ(s.clicks->heard, (std::vector<std::string>{"Beneath"}));
}

TEST(UiHitTest, ANonInteractableButtonSwallowsThePressButDoesNothing) {
    ButtonsStage s;
    s.button(s.canvas, "Beneath", {0, 0}, {300, 300});
    Button& off = s.button(s.canvas, "Off", {0, 0}, {100, 100});
    off.interactable = false;
    s.click(centre);
    EXPECT_TRUE(s.clicks->heard.empty());
    // Beneath reaches past Off on all sides, 300 against 100, and is still left out: being covered
    // at its middle is enough.
    EXPECT_TRUE(s.ui().clickableButtons("renderTestClicks.hit").empty());  // it still covers the one beneath
    EXPECT_FALSE(s.engine->input().pointerOverUi());
    off.interactable = true;
    s.click(centre);
    EXPECT_EQ(s.clicks->heard, (std::vector<std::string>{"Off"}));
}

TEST(UiHitTest, AnOpaquePanelCoversTheButtonsBeneathIt) {
    ButtonsStage s;
    s.button(s.canvas, "Beneath", {0, 0}, {300, 300});
    ObjectRef modal = s.widget(s.canvas, "Modal", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // This flag alone makes a rectangle stop presses; Modal has neither a button nor an image.
    modal->find<UiRect>()->raycastTarget = true;
    s.ui().layout();
    // The search ends at the topmost target even when that is no button, so the result is null and
    // not Beneath.
    EXPECT_EQ(s.ui().buttonAt(centre), nullptr);
    EXPECT_TRUE(s.ui().clickableButtons("renderTestClicks.hit").empty());
    s.click(centre);
    EXPECT_TRUE(s.clicks->heard.empty());
}

TEST(UiHitTest, APressIsAClickOnlyWhenItEndsOnTheSameButton) {
    ButtonsStage s;
    s.button(s.canvas, "Left", {-200, 0}, {100, 100});
    s.button(s.canvas, "Right", {200, 0}, {100, 100});
    // Left is centred at 360 - 200 = 160 and Right at 360 + 200 = 560, so the press starts on one
    // and ends on the other.
    s.engine->input().push(InputEvent(InputEvent::Kind::PointerDown, {160, 640}));
    s.frame();
    EXPECT_TRUE(s.engine->input().pointerOverUi());
    s.engine->input().push(InputEvent(InputEvent::Kind::PointerUp, {560, 640}));
    s.frame();
    EXPECT_TRUE(s.clicks->heard.empty());
}

// As on a phone: the pointer counts as over the interface only while it presses there.
TEST(UiHitTest, APointerIsOverTheInterfaceOnlyWhilePressingThere) {
    ButtonsStage s;
    s.button(s.canvas, "Button", {0, 0}, {100, 100});
    using K = InputEvent::Kind;
    // One event and the state expected after its frame. The pressed state carries over from row to
    // row, so the rows depend on their order.
    struct Step { K kind; Vec2 at; bool over; const char* what; };
    // A release frame still counts as over the interface in each case here, even in the last row,
    // where the pointer is off the button but the press was on it.
    const Step steps[] = {
        {K::PointerMove, centre, false, "resting on the button"},
        {K::PointerDown, centre, true, "pressed on it"},
        {K::PointerMove, {360, 650}, true, "held, moving on it"},
        {K::PointerUp, centre, true, "let go on it"},
        {K::PointerMove, centre, false, "resting again"},
        {K::PointerDown, {100, 100}, false, "pressed beside it"},
        {K::PointerMove, centre, true, "held, moved onto it"},
        {K::PointerUp, centre, true, "let go on it"},
        {K::PointerDown, centre, true, "pressed on it again"},
        {K::PointerMove, {100, 100}, false, "held, moved off it"},
        {K::PointerUp, {100, 100}, true, "let go beside it, after pressing on it"},
    };
    for (const Step& step : steps) {
        s.engine->input().push(InputEvent(step.kind, step.at));
        s.frame();
        EXPECT_EQ(s.engine->input().pointerOverUi(), step.over) << step.what;
    }
    // No new event this time: the true left by the release lasts for that one frame.
    s.frame();
    EXPECT_FALSE(s.engine->input().pointerOverUi()) << "a frame later, nothing pressed";
}

// The engine hosts the UI but does not make it: until the app installs it, a press clicks
// nothing; installing it twice gives the one system.
TEST(UiHitTest, NothingIsClickedUntilTheAppInstallsTheUi) {
    Log::setEcho(false);
    // A bare engine with no UI system. The canvas, rectangle and button below exist all the same,
    // so the missing system alone explains why the first press is lost.
    Engine engine(EngineConfig{});
    EXPECT_EQ(engine.system<UiSystem>(), nullptr);
    auto& clicks = engine.createObject("Receiver")->add<renderTestClicks>();
    ObjectRef canvas = engine.createObject("Canvas");
    canvas->add<Canvas>();
    ObjectRef o = engine.createObject("Play", canvas);
    UiRect& r = o->add<UiRect>();
    r.anchorMin = r.anchorMax = {0.5f, 0.5f};
    r.size = {200, 100};
    Binding b;
    b.call = "renderTestClicks.hit";
    b.arg = std::string("Play");
    o->add<Button>().onClick.push_back(b);
    // A whole click at one point, with down and up handled in separate frames.
    auto press = [&] {
        engine.input().push(InputEvent(InputEvent::Kind::PointerDown, centre));
        engine.runFrame(1.0f / 60);
        engine.input().push(InputEvent(InputEvent::Kind::PointerUp, centre));
        engine.runFrame(1.0f / 60);
    };
    press();
    EXPECT_TRUE(clicks.heard.empty());
    // The first call creates the system and later calls return the same one. It finds objects made
    // before it, so the scene needs no rebuilding.
    UiSystem& ui = UiSystem::of(engine);
    EXPECT_EQ(&UiSystem::of(engine), &ui);
    press();
    // One entry, not two: the press made before the install is not replayed.
    EXPECT_EQ(clicks.heard, (std::vector<std::string>{"Play"}));
}
