#pragma once
// The figures of a finished run on a game-over panel: the run's score, the best score, the
// coins the run banked, and a "new best" badge when the run beat the best it started with.
// The HUD fills it as the panel opens (uiManager.active_GameOverPanel and
// active_BatteryOverGameOverPanel).

#include <cstdint>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Text;

class runFigures : public Behaviour {
    ROLLWAY_BEHAVIOUR(runFigures)
public:
    Ref<Text> score_Text;          // the run's score, digits only
    Ref<Text> best_Text;           // the best score, digits only
    Ref<Text> coins_Text;          // "+" and the coins banked
    ObjectRef newBest_Object;      // shown exactly when the run is a new best

    void show(std::int32_t score, std::int32_t best, std::int32_t coinsBanked, bool newBest);
    static void describe(Describe<runFigures>& d);
};

}  // namespace rollway
