#pragma once
// The main menu's controller: shows the coin bank and the best score, and holds the
// loading panel shown while a run loads. One per load of the menu scene.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Text;

class mainMenuManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(mainMenuManager)
public:
    static StaticInstance<mainMenuManager> instance;

    ObjectRef loadingpanel_Object;
    ObjectRef env_panel;            // the environment catalogue, opened by the tap-to-start click
    ObjectRef dailyRewardsPanel_Object;
    Ref<Text> HighScore_text;
    Ref<Text> currentCoins_text;

    void created() override;
    void started() override;   // best score and coin bank on show

    void updateCurrent_CoinsLevel();   // the coin label from the wallet
    void dailyRewardsPanel();          // toggles the daily rewards panel; trusts its flag

    static void describe(Describe<mainMenuManager>& d);

private:
    bool activeDailyRewardsPanel = false;
};

}  // namespace rollway
