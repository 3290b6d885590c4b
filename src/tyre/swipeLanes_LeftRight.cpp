/*
 * Turns a press and release into a lane request: the press position is stored, the release is
 * measured against it, and the result is left as a flag on the tyre found on the same object.
 */
#include "tyre/swipeLanes_LeftRight.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "tyre/Tyre3.h"

namespace rollway {

void swipeLanes_LeftRight::created() { tyre = Ref<Tyre3>(object()->find<Tyre3>()); }

void swipeLanes_LeftRight::touchInputs() {
    Input& input = engine().input();
    if (input.pointerWentDown()) touchPosition = input.pointerPosition();
    if (input.pointerWentUp()) {
        // Press minus release, so a rightward drag is negative: from x 100 to 200 gives -100 and
        // requests right.
        deltaSwipe = touchPosition - input.pointerPosition();
        Tyre3* t = tyre.get();
        if (t && std::fabs(deltaSwipe.x) > swipeDistanceX) {
            if (deltaSwipe.x < 0) t->rightSwipe = true;
            else t->leftSwipe = true;
        }
    }
}

void swipeLanes_LeftRight::describe(Describe<swipeLanes_LeftRight>& d) {
    d.field("swipeDistanceX", &swipeLanes_LeftRight::swipeDistanceX)
        .field("touchPosition", &swipeLanes_LeftRight::touchPosition)
        .field("deltaSwipe", &swipeLanes_LeftRight::deltaSwipe)
        .field("tyre", &swipeLanes_LeftRight::tyre);
}

ROLLWAY_REGISTER(swipeLanes_LeftRight)

}  // namespace rollway
