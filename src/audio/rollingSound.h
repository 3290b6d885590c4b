#pragma once
// The tyre on the road: the looped effect `clipName` plays while the tyre is driven on the
// ground, its pitch and level rising with the speed; it stops in the air, at a stop, while
// paused and with effects off. One in the game scene; it reaches the source through the
// effects manager's table.

#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class rollingSound : public Behaviour {
    ROLLWAY_BEHAVIOUR(rollingSound)
public:
    std::string clipName = "rolling";
    float slowPitch = 0.7f, fastPitch = 1.4f;    // at a standstill and at topSpeed
    float slowVolume = 0.2f, fastVolume = 1.0f;  // shares of the entry's volume
    float topSpeed = 55;                         // units a second

    void frame() override;
    void destroyed() override;   // the run's scene goes: the loop stops with it

    static void describe(Describe<rollingSound>& d);

private:
    bool rolling() const;
    void stop();
};

}  // namespace rollway
