// Keys, gamepad buttons and the window's focus pressing the scene's own buttons: each
// action presses the topmost button that carries it and that a pointer could click, once.

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/scene/ClassInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Shortcut.h"

using namespace rollway;
using testkit::Stage;

// The receiver of the test buttons' bindings.
class shortcutTestClicks : public Behaviour {
    ROLLWAY_BEHAVIOUR(shortcutTestClicks)
public:
    // Names of the pressed buttons in the order of their calls, repeats kept, so a double press
    // shows up.
    std::vector<std::string> heard;
    // Bound by name: button() writes "shortcutTestClicks.hit" into the binding, so renaming the
    // class or this method means changing that string too.
    void hit(std::string who) { heard.push_back(who); }
    static void describe(Describe<shortcutTestClicks>& d) { d.method("hit", &shortcutTestClicks::hit); }
};
ROLLWAY_REGISTER(shortcutTestClicks)

namespace {

struct ShortcutStage : Stage {
    shortcutTestClicks* clicks;
    ObjectRef canvas;
    ShortcutStage() {
        clicks = &engine->createObject("Receiver")->add<shortcutTestClicks>();
        // Qualified because the field canvas hides the inherited function of the same name.
        canvas = Stage::canvas();
    }
    // Each button sends its own name to the receiver through its click binding, so a test sees
    // which one was pressed. An empty `on` still adds a Shortcut, one that carries no action.
    Button& button(ObjectRef parent, const std::string& name, Vec2 position, std::initializer_list<UiAction> on,
                   Vec2 size = {120, 120}) {
        ObjectRef o = widget(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        Button& b = o->add<Button>();
        Binding binding;
        binding.call = "shortcutTestClicks.hit";
        binding.arg = name;
        b.onClick.push_back(binding);
        Shortcut& s = o->add<Shortcut>();
        for (UiAction a : on) s.on.add(a);
        return b;
    }
    // A full-screen panel that takes the pointer, drawn over what came before.
    ObjectRef cover(const std::string& name) {
        ObjectRef o = widget(canvas, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        o->find<UiRect>()->raycastTarget = true;
        return o;
    }
    // Clears the list, pushes one event and runs one frame, so the answer holds just the presses
    // of that frame. Events meant to share a frame have to be pushed by hand before a single
    // frame().
    std::vector<std::string> after(InputEvent e) {
        clicks->heard.clear();
        engine->input().push(e);
        frame();
        return clicks->heard;
    }
};

InputEvent key(Key k) {
    InputEvent e(InputEvent::Kind::KeyDown);
    e.key = k;
    return e;
}

InputEvent pad(PadButton b) {
    InputEvent e(InputEvent::Kind::PadDown);
    e.pad = b;
    return e;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(UiShortcut, EachKeyPadButtonAndTheFocusPressTheButtonCarryingTheirAction) {
    ShortcutStage s;
    // The 120-unit buttons stand at least 250 apart, so none covers another's centre and each
    // answer depends on the action alone.
    s.button(s.canvas, "Back", {-250, 300}, {UiAction::Back});
    s.button(s.canvas, "Confirm", {0, 300}, {UiAction::Confirm});
    s.button(s.canvas, "Pause", {250, 300}, {UiAction::Pause});
    s.button(s.canvas, "Left", {-250, 0}, {UiAction::Left});
    s.button(s.canvas, "Right", {0, 0}, {UiAction::Right});
    s.button(s.canvas, "Away", {250, 0}, {UiAction::FocusLost});
    s.button(s.canvas, "Plain", {0, -300}, {});
    const struct {
        const char* input;
        InputEvent event;
        Names pressed;
    } cases[] = {
        {"Escape", key(Key::Escape), {"Back"}},
        {"pad east", pad(PadButton::East), {"Back"}},
        {"pad south", pad(PadButton::South), {"Confirm"}},
        {"pad start", pad(PadButton::Start), {"Pause"}},
        {"pad left", pad(PadButton::Left), {"Left"}},
        {"pad right", pad(PadButton::Right), {"Right"}},
        {"focus lost", InputEvent(InputEvent::Kind::FocusLost), {"Away"}},
        {"another key", key(Key::Space), {}},
        {"typed text", [] { InputEvent t(InputEvent::Kind::Text); t.text = "x"; return t; }(), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(s.after(c.event), c.pressed) << c.input;
    // Nothing more a frame later: a press is for its own frame.
    s.frame();
    EXPECT_TRUE(s.clicks->heard.empty());
}

TEST(UiShortcut, ThePanelOnTopAnswersAndWhatItCoversDoesNot) {
    ShortcutStage s;
    // Three layers in drawing order: Menu, then Panel with Close, then Confirm with No, each with
    // a button for Back. Hiding the top layer hands Escape to the next one down.
    s.button(s.canvas, "Menu", {0, -400}, {UiAction::Back});
    ObjectRef panel = s.cover("Panel");
    s.button(panel, "Close", {0, 200}, {UiAction::Back});
    ObjectRef confirm = s.cover("Confirm");
    s.button(confirm, "No", {200, 0}, {UiAction::Back});
    EXPECT_EQ(s.after(key(Key::Escape)), Names{"No"});
    confirm->setActive(false);
    EXPECT_EQ(s.after(key(Key::Escape)), Names{"Close"});
    panel->setActive(false);
    EXPECT_EQ(s.after(key(Key::Escape)), Names{"Menu"});
    // A panel without a way back leaves Escape nothing to press.
    s.cover("Terms");
    EXPECT_EQ(s.after(key(Key::Escape)), Names{});
}

TEST(UiShortcut, OnlyOneButtonAFrameForAnActionTheOneDrawnLast) {
    ShortcutStage s;
    s.button(s.canvas, "First", {-200, 0}, {UiAction::Confirm});
    // Made later, so drawn after First; the two do not overlap and both could be clicked, yet this
    // one alone takes Confirm.
    s.button(s.canvas, "Second", {200, 0}, {UiAction::Confirm, UiAction::Back});
    EXPECT_EQ(s.after(pad(PadButton::South)), Names{"Second"});
    // Two actions in one frame press one button each.
    s.clicks->heard.clear();
    s.engine->input().push(pad(PadButton::South));
    s.engine->input().push(key(Key::Escape));
    s.frame();
    // The limit is one press per action, not per frame: Confirm and Back each press Second, while
    // First stays silent though it carries Confirm too.
    EXPECT_EQ(s.clicks->heard, (Names{"Second", "Second"}));
}

TEST(UiShortcut, AButtonThatCouldNotBeClickedIsPassedOver) {
    ShortcutStage s;
    // Larger than the buttons put over it, but with the same centre. The centre decides: Beneath's
    // rim shows around Locked, yet its shortcut stays silent.
    s.button(s.canvas, "Beneath", {0, 0}, {UiAction::Back}, {400, 400});
    Button& locked = s.button(s.canvas, "Locked", {0, 0}, {UiAction::Back});
    locked.interactable = false;
    // Not interactable, its centre taken by it: the one beneath is not reachable there either.
    EXPECT_EQ(s.after(key(Key::Escape)), Names{});
    locked.interactable = true;
    EXPECT_EQ(s.after(key(Key::Escape)), Names{"Locked"});
    // An inactive object no longer takes the point, unlike one that is merely not interactable.
    locked.gameObject().setActive(false);
    EXPECT_EQ(s.after(key(Key::Escape)), Names{"Beneath"});
    Button& off = s.button(s.canvas, "Off", {0, 0}, {UiAction::Back});
    // Just the Shortcut is switched off; the Button stays and still takes the centre.
    off.object()->find<Shortcut>()->enabled = false;
    EXPECT_EQ(s.after(key(Key::Escape)), Names{});   // it covers the one beneath, and answers nothing
}

TEST(UiShortcut, AnActionTheGameDoesNotKnowIsALoadErrorNamingIt) {
    Stage s;
    const struct {
        // Raw JSON, pasted into the scene below as the value of "on", so a case can have the wrong
        // type as well as an unknown word.
        const char* on;
        const char* error;
    } cases[] = {
        {R"(["back", "jump"])", "expected an action (back, confirm, pause, left, right or focus-lost), found \"jump\""},
        {R"("back")", "expected a list of actions, found \"back\""},
        {"[3]", "found 3"},
    };
    for (const auto& c : cases) {
        std::string scene = std::string(R"({"objects": [{"name": "Canvas", "behaviours": [{"class": "Canvas"}], "children": [
            {"name": "Ok", "behaviours": [{"class": "UiRect"}, {"class": "Button"},
                                          {"class": "Shortcut", "fields": {"on": )") + c.on + "}}]}]}]}";
        EXPECT_FALSE(s.loadScene(scene)) << c.on;
        const std::string& error = s.engine->lastLoadError();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The error also has to name the object, so that the entry can be found in a large scene.
        EXPECT_NE(error.find("Ok"), std::string::npos) << error;
    }
    // A Shortcut loads on an object that has neither a Button nor a UiRect.
    ASSERT_TRUE(s.loadScene(R"({"objects": [{"name": "Ok", "behaviours": [{"class": "Shortcut", "fields": {"on": ["focus-lost", "back"]}}]}]})"))
        << s.engine->lastLoadError();
    auto shortcuts = s.engine->findAll<Shortcut>();
    ASSERT_EQ(shortcuts.size(), 1u);
    // The file lists focus-lost first, but back is printed first: the printed order is not the
    // file's.
    EXPECT_EQ(Codec<UiActions>::print(shortcuts[0]->on), "back focus-lost");
}
