#pragma once
// The main menu's controller (scene 1): the coin bank and the best score, the menu's panels
// (settings, daily rewards, quit, leaderboard, the terms and the name entry of a first
// start), the web links, quitting, and the watch on network reachability. It also holds the
// panels and labels that other parts drive from outside: the loading panel (a run being
// loaded), the coin label (a daily reward), the environment panel (the tap-to-start click)
// and the online panels (the backend client). One per load of the menu scene; everyone
// reaches it through `instance`, which stays readable after the menu scene is gone.
//
// Main thread only: the controls' actions, the physics-step watch and the notice routines.

#include <cstdint>
#include <string>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Template.h"

namespace rollway {

class Button;
class InputField;
class Text;

class mainMenuManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(mainMenuManager)
public:
    static StaticInstance<mainMenuManager> instance;

    // --- scene references (set in the scene; the code never assigns them) -----------------
    TemplateRef scoreboard_Template;        // one leaderboard row: children 0..2 carry position, name, score
    ObjectRef contentHolder;                // the leaderboard's list; its first child is a fixed row
    ObjectRef settingsPanel_Object;
    ObjectRef dailyRewardsPanel_Object;
    ObjectRef quitPanel_Object;
    ObjectRef loadingpanel_Object;          // shown while a run loads
    ObjectRef Leaderboardpanel_Object;
    ObjectRef loadingWebSearches_Object;    // the online-wait indicator
    ObjectRef warningPanel_Object;          // an online failure; its report goes into error_text
    ObjectRef inputNamePanel_Object;        // holds name_inputField and a submit control
    ObjectRef AlertPanel_Object;            // a name registered
    ObjectRef nameErrorPanel_Object;        // the image on its first child shows which error
    ObjectRef termsConditionPanel_Object;
    ObjectRef env_panel;                    // the environment catalogue, opened by the tap-to-start click
    Ref<Text> totalCoins_text;
    Ref<Text> HighScore_text;
    Ref<Text> error_text;
    Ref<Button> leaderBoard_Button;
    Ref<Button> reload_Button;              // hidden in the scene until the network drops
    ObjectRef hero_Object;                  // the tyre over the menu, which gives the reload control its place
    Ref<InputField> name_inputField;
    std::string emptyFieldError_Sprite;
    std::string DuplicateNameError_Sprite;  // a name that is taken
    std::string shortNameError_Sprite;      // a name of one or two characters: says the rule

    // --- lifecycle ---
    void created() override;       // registers unless a live menu controller exists
    void started() override;       // best score, panels hidden, coins, terms, empty name, banner
    void physicsStep() override;   // the reachability watch

    // --- control hooks (the scene binds them) ---
    void updateCurrent_CoinsLevel();   // also from a daily reward and from a completed level
    void submitNameButton();
    void diaplayLeaderboard();
    void closeLeaderboard();           // hides the list and removes every row but the first
    void clearLeaderboardRows();       // every row of the list but its header
    void settingsPanel();
    void dailyRewardsPanel();
    void quitPanel();
    void TOS();
    void privacyPolicy();
    void moreGames();
    void agreedTerms();
    void quitapplication();            // click, quit, and the store saved
    void reloadButton();               // scene 1 again, only with the network back

    // The three web addresses the links open (made from the build's settings).
    static std::string termsAddress();
    static std::string privacyAddress();
    static std::string moreGamesAddress();

    static void describe(Describe<mainMenuManager>& d);

private:
    void updateCoinBank(std::int32_t coins);
    void deactivate_panelsOnStart();
    void oneTimeStates();
    Routine errorPanels(ObjectRef panel);   // shows the notice for 1 s; never cancelled
    void openLink(const std::string& address);

    std::int32_t totalCoin = 0;
    std::int32_t currentLevel = 0;
    bool activeSettingPanel = false;
    bool activeDailyRewardsPanel = false;
    bool isQuitpanelOpen = false;
};

}  // namespace rollway
