// The name field: typing reaches the focused field only, in whole characters.

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/InputField.h"

using namespace rollway;
using testkit::Stage;

namespace {

// Sends text and key events through the engine's input queue and checks which of them end up in an
// InputField. Focus decides: it comes from autoFocus or a click, and goes on Enter, a click
// elsewhere or hiding the panel. Each helper also runs the frame that handles its event, so a test
// can check the field straight after the call.
void type(Stage& s, const std::string& text) {
    InputEvent e(InputEvent::Kind::Text);
    e.text = text;
    s.engine->input().push(e);
    s.frame();
}

void key(Stage& s, Key k) {
    InputEvent e(InputEvent::Kind::KeyDown);
    e.key = k;
    s.engine->input().push(e);
    s.frame();
}

}  // namespace

TEST(UiInputField, AnAutoFocusedFieldTakesTypingBackspaceAndTheLimit) {
    Stage s;
    ObjectRef c = s.canvas();
    ObjectRef o = s.widget(c, "name_inputField", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80});
    auto& field = o->add<InputField>();
    field.autoFocus = true;
    field.characterLimit = 6;
    s.frame();
    EXPECT_TRUE(field.focused());
    EXPECT_EQ(s.ui().focusedField(), &field);
    type(s, "Zoë");
    EXPECT_EQ(field.text, "Zoë");
    key(s, Key::Backspace);              // one character, two bytes
    EXPECT_EQ(field.text, "Zo");
    // Text over the limit is cut, not refused: "Zo" and "rro" make five characters, the tab is
    // dropped, and one "l" takes the sixth place.
    type(s, "rro\tlling");               // control characters dropped, six characters at most
    EXPECT_EQ(field.text, "Zorrol");
    key(s, Key::Enter);                  // ends editing
    EXPECT_FALSE(field.focused());
    type(s, "x");
    EXPECT_EQ(field.text, "Zorrol");
}

TEST(UiInputField, AClickFocusesAndAClickElsewhereBlurs) {
    Stage s;
    ObjectRef c = s.canvas();
    ObjectRef o = s.widget(c, "Field", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80});
    auto& field = o->add<InputField>();
    // Typed with no field focused, so it is dropped and not saved for the field that gains focus
    // next.
    type(s, "lost");
    EXPECT_EQ(field.text, "");
    s.click({360, 640});
    EXPECT_TRUE(field.focused());
    type(s, "ab");
    s.click({50, 50});
    EXPECT_FALSE(field.focused());
    type(s, "c");
    EXPECT_EQ(field.text, "ab");
}

TEST(UiInputField, AHiddenFieldTakesNothing) {
    Stage s;
    ObjectRef c = s.canvas();
    ObjectRef panel = s.widget(c, "inputNamePanel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    ObjectRef o = s.widget(panel, "Field", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80});
    auto& field = o->add<InputField>();
    field.autoFocus = true;
    s.frame();
    ASSERT_TRUE(field.focused());
    // No frame runs before the typing, so the field has to lose focus ahead of the text handled in
    // that same frame.
    panel->setActive(false);
    type(s, "ghost");
    EXPECT_FALSE(field.focused());
    EXPECT_EQ(field.text, "");
    panel->setActive(true);               // shown again: takes the focus again
    type(s, "ok");
    EXPECT_EQ(field.text, "ok");
}
