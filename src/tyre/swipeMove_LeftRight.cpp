/*
 * Keeps a copy of the first touch from a frame in which the parent tyre can move; with no touches
 * the previous sample stays.
 */
#include "tyre/swipeMove_LeftRight.h"

#include "platform/scene/Engine.h"
#include "tyre/Tyre3.h"

namespace rollway {

void swipeMove_LeftRight::started() { tyre = Ref<Tyre3>(object()->findInParents<Tyre3>()); }

void swipeMove_LeftRight::frame() {
    Tyre3* t = tyre.get();
    const auto& touches = engine().input().touches();
    if (t && t->canMove && !touches.empty()) touch = touches.front();
}

void swipeMove_LeftRight::describe(Describe<swipeMove_LeftRight>& d) { d.field("tyre", &swipeMove_LeftRight::tyre); }

ROLLWAY_REGISTER(swipeMove_LeftRight)

}  // namespace rollway
