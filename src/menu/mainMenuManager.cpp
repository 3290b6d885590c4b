#include "menu/mainMenuManager.h"

#include "economy/prefsManager.h"
#include "flow/gameManager.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"

namespace rollway {

StaticInstance<mainMenuManager> mainMenuManager::instance;

void mainMenuManager::created() {
    if (instance.alive()) {
        engine().destroy(gameObject());
        return;
    }
    instance.set(this);
}

void mainMenuManager::started() {
    loadingpanel_Object.setActive(false);
    if (gameManager* game = gameManager::Instance.get()) game->getPrefs_HighScore();
    updateCurrent_CoinsLevel();
}

void mainMenuManager::updateCurrent_CoinsLevel() {
    if (Text* label = currentCoins_text.get()) label->text = std::to_string(prefsManager::coins);
}

void mainMenuManager::dailyRewardsPanel() {
    dailyRewardsPanel_Object.setActive(!activeDailyRewardsPanel);
    activeDailyRewardsPanel = !activeDailyRewardsPanel;
}

void mainMenuManager::describe(Describe<mainMenuManager>& d) {
    d.instance(&instance)
        .field("loadingpanel_Object", &mainMenuManager::loadingpanel_Object)
        .field("env_panel", &mainMenuManager::env_panel)
        .field("dailyRewardsPanel_Object", &mainMenuManager::dailyRewardsPanel_Object)
        .field("HighScore_text", &mainMenuManager::HighScore_text)
        .field("currentCoins_text", &mainMenuManager::currentCoins_text)
        .method("updateCurrent_CoinsLevel", &mainMenuManager::updateCurrent_CoinsLevel)
        .method("dailyRewardsPanel", &mainMenuManager::dailyRewardsPanel);
}

ROLLWAY_REGISTER(mainMenuManager)

}  // namespace rollway
