#pragma once
// Calls its bindings once, `seconds` of game time after its object starts: the designer's
// way to sequence a scene (the splash opening the menu) without code.

#include <vector>

#include "platform/scene/Binding.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Timer : public Behaviour {
    ROLLWAY_BEHAVIOUR(Timer)
public:
    float seconds = 1;
    std::vector<Binding> onElapsed;

    void started() override;
    static void describe(Describe<Timer>& d);

private:
    Routine run();
};

}  // namespace rollway
