#pragma once
// Where a UI widget sits on screen: an anchor region inside its parent's rectangle (0..1 on
// each axis), the offset of its centre from that region's centre and the size it adds to
// the region, in canvas units (720 x 1280 reference, scaled to the screen). With both
// anchors at one point the widget is simply `size` big at `position` from that point; with
// anchors (0,0)-(1,1) and size 0 it fills its parent.

#include <cstddef>

#include "platform/math/Vec.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Behaviour.h"

namespace rollway {

class Button;
class Panel;
class Image;
class Text;
class InputField;
class UiAnimator;
class ListLayout;

// The UI behaviours on one object besides its UiRect.
struct UiWidgets {
    Button* button = nullptr;
    Panel* panel = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    InputField* field = nullptr;
    UiAnimator* animator = nullptr;
    ListLayout* list = nullptr;
};

struct ScreenRect {
    Vec2 min, max;
    Vec2 centre() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UiRect : public Behaviour {
    ROLLWAY_BEHAVIOUR(UiRect)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 position;              // canvas units from the anchor region's centre
    Vec2 size{100, 100};        // canvas units added to the anchor region's size
    bool raycastTarget = false; // catches the pointer (opaque panels and images)

    // Laid out by the UI system at the start of each frame, in screen pixels.
    ScreenRect screenRect;
    int drawOrder = 0;          // later draws on top
    float alpha = 1;            // opacity from the fades of its animators and its parents'
    float scale = 1;            // canvas units to pixels here (the screen's scale times animators' scales)
    bool hittable = true;       // false while a panel it is on animates out

    // The other UI behaviours on its object: found once, and again when the object gains
    // a behaviour (behaviours leave only with their object). The layout, the hit tests and
    // the painter read them every frame.
    const UiWidgets& widgets() const;
    // The UiRect on an object, or null.
    static UiRect* on(const Object& o);

    static void describe(Describe<UiRect>& d);

private:
    mutable UiWidgets widgets_;
    mutable std::size_t widgetsSeen_ = 0;   // behaviours on the object when they were found
};

}  // namespace rollway
