#pragma once
// Lays out the UI each frame and turns the pointer into clicks. Hit-testing is ours, so a
// headless run clicks exactly what a player could: hidden widgets and buttons covered by
// another raycast target do not respond.

#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Vec.h"
#include "platform/scene/Ref.h"

namespace rollway {

class Engine;
class Button;
class UiRect;
class Object;

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    void beginFrame() override;

    // Lays out every active canvas against the current screen size.
    void layout();
    // The topmost raycast target under a screen point, and the button it belongs to.
    UiRect* topmostAt(Vec2 screenPoint) const;
    Button* buttonAt(Vec2 screenPoint) const;
    // Active, interactable buttons bound to `hook` that a pointer at their centre would click.
    std::vector<Button*> clickableButtons(const std::string& hook) const;
    // Canvas units to screen pixels.
    float scale() const { return scale_; }
    // Widgets in draw order (for the renderer).
    const std::vector<UiRect*>& drawList() const { return drawList_; }

private:
    void layoutObject(Object& o, const struct ScreenRect& parent, int& order);

    Engine& engine_;
    float scale_ = 1;
    std::vector<UiRect*> drawList_;
    Ref<Button> pressed_;
};

}  // namespace rollway
