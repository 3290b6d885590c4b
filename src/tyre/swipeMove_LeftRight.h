#pragma once
// Samples the first touch while the tyre can move; it takes no further action.

#include "platform/input/Input.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Tyre3;

class swipeMove_LeftRight : public Behaviour {
    ROLLWAY_BEHAVIOUR(swipeMove_LeftRight)
public:
    Touch touch;
    Ref<Tyre3> tyre;

    void started() override;
    void frame() override;
    static void describe(Describe<swipeMove_LeftRight>& d);
};

}  // namespace rollway
