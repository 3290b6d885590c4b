#pragma once
// The splash scene's one behaviour: opens the main menu. What calls it (a timer in the
// splash scene) is scene set-up.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class splash : public Behaviour {
    ROLLWAY_BEHAVIOUR(splash)
public:
    void load_Mainmenu();   // control hook: scene 1, synchronously
    static void describe(Describe<splash>& d) { d.method("load_Mainmenu", &splash::load_Mainmenu); }
};

}  // namespace rollway
