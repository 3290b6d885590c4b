#pragma once
// The run's coins: counted as they are collected and banked into the wallet at fixed
// moments of a run's end. One object, surviving scene loads.

#include <cstdint>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class coinsManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(coinsManager)
public:
    static StaticInstance<coinsManager> instance;
    std::int32_t levelCoins = 0;   // collected and not yet banked

    void created() override;       // single-instance registration; survives loads

    void addCoins();               // one run coin more; the HUD label follows
    void updateCoins();            // bank the run coins into the wallet
    void decreaseCoins(std::int32_t coinsToRemove);   // the caller checks the balance
    void updateLevelCoins_AfterLevelCompletion();     // bank and advance the level
    void resetLevelCoins();

    static void describe(Describe<coinsManager>& d);
};

}  // namespace rollway
