#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace rollway {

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
        .field("bold", &Text::bold);
}

void Canvas::describe(Describe<Canvas>& d) { d.field("sortOrder", &Canvas::sortOrder); }

ROLLWAY_REGISTER(UiRect)
ROLLWAY_REGISTER(Text)
ROLLWAY_REGISTER(Canvas)

}  // namespace rollway
