#pragma once
// Lane requests from the first touch: a swipe at least minSwipeDistance long raises a
// request on the current tyre and carries it out at once.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class SwipeDetector : public Behaviour {
    ROLLWAY_BEHAVIOUR(SwipeDetector)
public:
    float minSwipeDistance = 10;   // inclusive
    Vec2 touchStartPos;

    void frame() override;
    static void describe(Describe<SwipeDetector>& d);
};

}  // namespace rollway
