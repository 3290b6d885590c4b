// The field tables of the simple widgets, and their small behaviours.

#include <cmath>

#include "platform/scene/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiAnimator.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/WorldText.h"

namespace rollway {

// The number of behaviours serves as the cache's version. It starts at 0, and an object holding
// this UiRect has at least one, so the first call searches. Absent widgets are cached as null and
// cost no further search until the count changes. Without an object, the last result is returned.
const UiWidgets& UiRect::widgets() const {
    const Object* o = object();
    if (!o || o->behaviours().size() == widgetsSeen_) return widgets_;
    widgetsSeen_ = o->behaviours().size();
    widgets_ = {o->find<Button>(), o->find<Panel>(), o->find<Image>(), o->find<Text>(),
                o->find<InputField>(), o->find<UiAnimator>(), o->find<ListLayout>()};
    return widgets_;
}

// Compares the address of the class table, which makes the static_cast valid and avoids a dynamic
// cast. The match is exact, and the first one found is returned.
UiRect* UiRect::on(const Object& o) {
    for (const auto& b : o.behaviours())
        if (&b->classInfo() == &UiRect::classTable()) return static_cast<UiRect*>(b.get());
    return nullptr;
}

// Only the authored placement is listed. screenRect, drawOrder, alpha, scale and hittable are left
// out because each layout writes them afresh.
void UiRect::describe(Describe<UiRect>& d) {
    d.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("position", &UiRect::position)
        .field("size", &UiRect::size)
        .field("raycastTarget", &UiRect::raycastTarget);
}

void Text::describe(Describe<Text>& d) {
    d.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("colour", &Text::colour)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("shadow", &Text::shadow)
        .field("wrap", &Text::wrap);
}

void Canvas::describe(Describe<Canvas>& d) {
    d.field("sortOrder", &Canvas::sortOrder).field("fullScreen", &Canvas::fullScreen);
}

// Clamps on reading as well as in the setter, because describe() binds fillAmount_ directly and a
// value written that way does not pass through setFillAmount().
float Image::fillAmount() const {
    if (!(fillAmount_ >= 0)) return 0;  // NaN too
    return fillAmount_ > 1 ? 1 : fillAmount_;
}

// Stores the raw amount, then replaces it with the clamped reading: 1.7 becomes 1, -0.2 becomes 0.
void Image::setFillAmount(float amount) {
    fillAmount_ = amount;
    fillAmount_ = fillAmount();
}

void Image::describe(Describe<Image>& d) {
    d.field("sprite", &Image::sprite)
        .field("colour", &Image::colour)
        .field("fillAmount", &Image::fillAmount_)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillArc", &Image::fillArc)
        .field("rotation", &Image::rotation)
        .field("preserveAspect", &Image::preserveAspect);
}

void Panel::describe(Describe<Panel>& d) {
    d.field("colour", &Panel::colour)
        .field("cornerRadius", &Panel::cornerRadius)
        .field("outlineColour", &Panel::outlineColour)
        .field("outlineWidth", &Panel::outlineWidth);
}

// screenPosition and onScreen are results of UiSystem::layout(), so they are not listed as fields.
void WorldText::describe(Describe<WorldText>& d) {
    d.field("text", &WorldText::text)
        .field("fontSize", &WorldText::fontSize)
        .field("colour", &WorldText::colour)
        .field("bold", &WorldText::bold)
        .field("shadow", &WorldText::shadow);
}

void ListLayout::describe(Describe<ListLayout>& d) {
    d.field("spacing", &ListLayout::spacing).field("padding", &ListLayout::padding);
}

ROLLWAY_REGISTER(UiRect)
ROLLWAY_REGISTER(Text)
ROLLWAY_REGISTER(Canvas)
ROLLWAY_REGISTER(Image)
ROLLWAY_REGISTER(Panel)
ROLLWAY_REGISTER(WorldText)
ROLLWAY_REGISTER(ListLayout)

}  // namespace rollway
