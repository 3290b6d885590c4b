#pragma once
// Shows the current level's layout and two different groups out of its alternative coin
// and power-up groups, chosen at random when the game scene starts.

#include <cstdint>
#include <vector>

#include "platform/scene/ClassInfo.h"

namespace rollway {

struct Level {
    ObjectRef Level_Number;                     // root of the level's layout
    float countDownTime_level = 0;
    bool useCountDownTimer = false;
    std::vector<ObjectRef> coinPowerUpsToRandomize;
    ObjectRef instantiateTyre_Position;
    ObjectRef levelComplete_Postion;

    static void describe(Fields<Level>& f) {
        f.field("Level_Number", &Level::Level_Number)
            .field("countDownTime_level", &Level::countDownTime_level)
            .field("useCountDownTimer", &Level::useCountDownTimer)
            .field("coinPowerUpsToRandomize", &Level::coinPowerUpsToRandomize)
            .field("instantiateTyre_Position", &Level::instantiateTyre_Position)
            .field("levelComplete_Postion", &Level::levelComplete_Postion);
    }
};

class LevelManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(LevelManager)
public:
    std::vector<Level> levels;
    std::int32_t levelIndex = 0;

    void started() override;
    // The second group for draws a and b out of n groups: never the same as a.
    static int secondGroup(int a, int b, int n);

    static void describe(Describe<LevelManager>& d);
};

}  // namespace rollway
