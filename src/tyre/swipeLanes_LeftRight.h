#pragma once
// Lane requests from the primary pointer: a press and release more than 70 pixels apart
// sideways raise a request on the tyre of this object, carried out by its next movement().

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Tyre3;

class swipeLanes_LeftRight : public Behaviour {
    ROLLWAY_BEHAVIOUR(swipeLanes_LeftRight)
public:
    float swipeDistanceX = 70;   // exclusive
    Vec2 touchPosition;
    Vec2 deltaSwipe;
    Ref<Tyre3> tyre;

    void created() override;
    void frame() override { touchInputs(); }
    void touchInputs();

    static void describe(Describe<swipeLanes_LeftRight>& d);
};

}  // namespace rollway
