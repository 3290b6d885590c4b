/*
 * Counts the coins of the current run and moves them into the wallet total held by prefsManager.
 * Pickups raise levelCoins alone; they reach the wallet through updateCoins or
 * updateLevelCoins_AfterLevelCompletion, and resetLevelCoins drops them instead. Wherever the
 * wallet changes, the static total is set first and prefsManager::UpdateCoins called after it.
 */
#include "economy/coinsManager.h"

#include "platform/math/Saturate.h"

#include "economy/prefsManager.h"
#include "flow/uiManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Singleton.h"

namespace rollway {

StaticInstance<coinsManager> coinsManager::instance;

void coinsManager::created() {
    if (!claimInstance(*this, instance, Survives::Loads)) return;
}

void coinsManager::addCoins() {
    levelCoins = addSaturated(levelCoins, 1);
    // Without a uiManager the coin still counts; just the display is skipped.
    if (uiManager* ui = uiManager::Instance.get()) ui->updateInGameCoins(levelCoins);
}

void coinsManager::updateCoins() {
    prefsManager::coins = addSaturated(prefsManager::coins, levelCoins);
    prefsManager::UpdateCoins();
    // Cleared so that a second call adds nothing: a wallet of 120 and 15 run coins give 135, and
    // 135 again.
    levelCoins = 0;
}

void coinsManager::decreaseCoins(std::int32_t coinsToRemove) {
    prefsManager::coins = subtractSaturated(prefsManager::coins, coinsToRemove);
    prefsManager::UpdateCoins();
}

// Banks the run's coins as updateCoins does and also raises the level by one, so calling both for
// one run pays the coins once.
void coinsManager::updateLevelCoins_AfterLevelCompletion() {
    prefsManager::coins = addSaturated(prefsManager::coins, levelCoins);
    prefsManager::UpdateCoins();
    prefsManager::level = addSaturated(prefsManager::level, 1);
    prefsManager::UpdateLevels();
    levelCoins = 0;
}

void coinsManager::resetLevelCoins() { levelCoins = 0; }

void coinsManager::describe(Describe<coinsManager>& d) {
    d.instance(&instance)
        .field("levelCoins", &coinsManager::levelCoins)
        .method("addCoins", &coinsManager::addCoins)
        .method("updateCoins", &coinsManager::updateCoins)
        .method("decreaseCoins", &coinsManager::decreaseCoins)
        .method("updateLevelCoins_AfterLevelCompletion", &coinsManager::updateLevelCoins_AfterLevelCompletion)
        .method("resetLevelCoins", &coinsManager::resetLevelCoins);
}

ROLLWAY_REGISTER(coinsManager)

}  // namespace rollway
