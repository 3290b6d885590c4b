#pragma once
// Lays out the UI each frame and turns the pointer into clicks. Hit-testing is ours, so a
// headless run clicks exactly what a player could: hidden widgets and buttons covered by
// another raycast target do not respond.
//
// Each frame (beginFrame, step 1): layout, then the pointer (press, release, click), then
// the focus and typing of input fields, then the keys and pad buttons that press buttons
// (Shortcut.h). The renderer lays out again before it draws, so
// what shows matches the end of the frame. Screen positions are pixels from the bottom left.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Vec.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiRect.h"

namespace rollway {

class Engine;
class Button;
class UiRect;
class Object;
class Canvas;
class InputField;
class WorldText;

class UiSystem : public EngineSystem {
public:
    // The engine's UI, added on first use. The app installs it before the first frame, ahead
    // of physics, so that clicks are read in step 1.
    static UiSystem& of(Engine& engine);
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    void beginFrame() override;

    // Lays out every active canvas against the current screen size, and places the world
    // texts through the drawing camera.
    void layout();
    // The topmost raycast target (a raycastTarget rect, a button or an input field) under a
    // screen point, and the button it belongs to.
    UiRect* topmostAt(Vec2 screenPoint) const;
    Button* buttonAt(Vec2 screenPoint) const;
    // Active, interactable buttons bound to `hook` that a pointer at their centre would click.
    std::vector<Button*> clickableButtons(const std::string& hook) const;
    // Where a player would press to click `hook`: the centre of the topmost such button.
    std::optional<Vec2> clickPoint(std::string_view hook) const;
    // Canvas units to screen pixels (of the whole screen).
    float scale() const { return scale_; }
    // Strips at the bottom and top of the screen, in canvas units, that canvases other than
    // full-screen ones leave clear: they are laid out, scaled to fit, in the rest. A banner
    // on show keeps its strip so, and no control lies under it.
    void setInsets(float bottom, float top);
    float insetBottom() const { return insetBottom_; }
    float insetTop() const { return insetTop_; }
    // Widgets in draw order (for the renderer).
    const std::vector<UiRect*>& drawList() const { return drawList_; }
    // World texts to draw this frame (active, in front of the camera).
    const std::vector<WorldText*>& worldTexts() const { return worldTexts_; }
    // The input field that takes typed text, or null. The window turns text input on while one has it.
    InputField* focusedField() const { return focused_.get(); }

private:
    void layoutObject(Object& o, const struct ScreenRect& parent, int& order, float scale, float alpha, bool hittable);
    void handleTyping();

    Engine& engine_;
    float scale_ = 1;
    float insetBottom_ = 0, insetTop_ = 0;
    std::vector<UiRect*> drawList_;
    std::vector<InputField*> fields_;   // the laid-out input fields, in draw order
    std::vector<WorldText*> worldTexts_;
    std::vector<std::pair<Canvas*, Object*>> canvases_;
    Ref<Button> pressed_;
    ScreenRect pressedRect_;   // where the pressed button stood when the press began
    // Fingers other than the pointer's on a button: a second thumb's tap is a tap too.
    struct FingerPress {
        Ref<Button> button;
        ScreenRect rect;
    };
    std::map<int, FingerPress> fingerPresses_;
    void pressWithOtherFingers();
    Ref<InputField> focused_;
};

}  // namespace rollway
