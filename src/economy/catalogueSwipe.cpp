/*
 * Follows one pointer drag from press to release and turns it into a single page step on the
 * catalogue. The direction is judged only at release, from the total movement since the press.
 */
#include "economy/catalogueSwipe.h"

#include <cmath>

#include "economy/EnviornmentSelection.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiRect.h"

namespace rollway {

void catalogueSwipe::frame() {
    const UiRect* r = area.get();
    // Hiding the area in mid-drag cancels the drag, so a later release does not page.
    if (!r || !r->object()->activeInHierarchy()) {
        dragging_ = false;
        return;
    }
    const Input& input = engine().input();
    if (input.pointerWentDown()) {
        const Vec2 at = input.pointerPosition();
        const auto& box = r->screenRect;
        dragging_ = at.x >= box.min.x && at.x <= box.max.x && at.y >= box.min.y && at.y <= box.max.y;
        from_ = at;
    }
    if (!dragging_ || !input.pointerWentUp()) return;
    dragging_ = false;
    const Vec2 d = input.pointerPosition() - from_;
    // With minSwipe 90, a drag of 100 across and 80 down is refused since 100 < 120; with 60 down
    // it pages.
    if (std::fabs(d.x) < minSwipe || std::fabs(d.x) < 1.5f * std::fabs(d.y)) return;
    EnviornmentSelection* catalogue = EnviornmentSelection::instance.get();
    if (!catalogue) return;
    if (d.x < 0) catalogue->NextItem();
    else catalogue->PreviousItem();
}

void catalogueSwipe::describe(Describe<catalogueSwipe>& d) {
    d.field("area", &catalogueSwipe::area).field("minSwipe", &catalogueSwipe::minSwipe);
}

ROLLWAY_REGISTER(catalogueSwipe)

}  // namespace rollway
