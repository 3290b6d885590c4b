#pragma once
// Shows or hides its own object when a control asks: a designer's switch for notices and
// prompts that no game rule hides.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class ActiveSwitch : public Behaviour {
    ROLLWAY_BEHAVIOUR(ActiveSwitch)
public:
    void show() { gameObject().setActive(true); }
    void hide() { gameObject().setActive(false); }
    void toggle() { gameObject().setActive(!gameObject().activeSelf()); }

    static void describe(Describe<ActiveSwitch>& d) {
        d.method("show", &ActiveSwitch::show).method("hide", &ActiveSwitch::hide).method("toggle", &ActiveSwitch::toggle);
    }
};

}  // namespace rollway
