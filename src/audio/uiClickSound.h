#pragma once
// Click sounds for controls: three hooks a scene binds to its buttons. No fields.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class uiClickSound : public Behaviour {
    ROLLWAY_BEHAVIOUR(uiClickSound)
public:
    void uiButton_Sound();       // control hook: "UiClick"
    void tapToStart_Sound();     // control hook: "tapToStart", then the menu's environment panel opens
    void rewardClaimed_Sound();  // control hook: "rewardClaimed"

    static void describe(Describe<uiClickSound>& d);
};

}  // namespace rollway
