/*
 * Remembers where the first touch began and, when it ends far enough away, sets a left or right
 * request on Tyre3 by the sign of its x travel and calls movement() at once.
 */
#include "tyre/SwipeDetector.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "tyre/Tyre3.h"

namespace rollway {

void SwipeDetector::frame() {
    const auto& touches = engine().input().touches();
    if (touches.empty()) return;
    const Touch& t = touches.front();
    if (t.phase == TouchPhase::Began) touchStartPos = t.position;
    if (t.phase != TouchPhase::Ended) return;
    // With the minimum at 10, a drag from (100, 50) to (94, 58) gives (-6, 8), length 10. It
    // passes, and its direction (-0.6, 0.8) makes it a left swipe.
    Vec2 d = t.position - touchStartPos;
    float length = d.length();
    if (length < minSwipeDistance) return;
    Vec2 dir = length > 0.00001f ? d * (1.0f / length) : Vec2{};
    Tyre3* tyre = Tyre3::instance.get();
    if (!tyre) return;
    const char* side;
    if (dir.x < 0) {
        tyre->leftSwipe = true;
        side = "left";
    } else if (dir.x > 0) {
        tyre->rightSwipe = true;
        side = "right";
    } else {
        return;
    }
    tyre->movement();
    char line[64];
    std::snprintf(line, sizeof line, "swipe: %s(%.2f, %.2f)", side, double(dir.x), double(dir.y));
    Log::info(line);
}

void SwipeDetector::describe(Describe<SwipeDetector>& d) {
    d.field("minSwipeDistance", &SwipeDetector::minSwipeDistance).field("touchStartPos", &SwipeDetector::touchStartPos);
}

ROLLWAY_REGISTER(SwipeDetector)

}  // namespace rollway
