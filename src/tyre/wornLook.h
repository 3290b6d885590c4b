#pragma once
// On the tyre's wheel: wears the garage's equipped look when the tyre starts, colouring the
// tread, lugs, hub, spokes and cap (its children by name) and laying the lugs out in the
// look's pattern. A revive's fresh tyre wears it too.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class tyreLook;

class wornLook : public Behaviour {
    ROLLWAY_BEHAVIOUR(wornLook)
public:
    std::string worn;   // the look's id once worn (read by scripts)

    void started() override;
    void wear(const tyreLook& look);

    static void describe(Describe<wornLook>& d);
};

}  // namespace rollway
