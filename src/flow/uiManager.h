#pragma once
// The game scene's interface: the panels shown during and after a run, the heads-up
// display, and the holder through which the rest of the game scene reaches shared
// references (effect templates, the current tyre, where the run stopped). Most operations
// are control hooks called by the scene's buttons. One per load of the game scene.

#include <cstdint>
#include <string>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Template.h"

namespace rollway {

class Text;
class Button;
class Image;
class WorldText;
class UiAnimator;
class runFigures;

class uiManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(uiManager)
public:
    static StaticInstance<uiManager> Instance;

    // --- scene references -------------------------------------------------------------------
    ObjectRef taptostartText;
    TemplateRef tyre_template;
    TemplateRef blastFx_template;
    ObjectRef speedFx_template;            // a scene object despite its name
    TemplateRef hitFx_template;
    TemplateRef pickupFx_template;
    float instantiatePositionZ = 0;        // where the run last stopped
    float instantiatePositionY = 0;
    ObjectRef olderTyre_Object;            // the current tyre's root
    Ref<UiAnimator> coinCanvas_anim;       // the run-coin counter's animation ("pick")
    Ref<Button> revive_Button;
    ObjectRef BatteryOverGameOverPanel;
    ObjectRef gameOverPanel;
    ObjectRef pauseGamePanel;
    ObjectRef quitPanel_inGame;
    ObjectRef restartWarningPanel_inGame;
    ObjectRef mainmenuWarningPanel_inGame;
    ObjectRef loadinPanel_inGame;
    ObjectRef newRecordImage_Object;
    ObjectRef HighScoreText_Object;
    ObjectRef Congratulations_Panel;
    ObjectRef inGamePanel;
    ObjectRef GameCanvas;
    ObjectRef revivePanel_Object;
    ObjectRef warningPanel_OBject;
    ObjectRef tutorialPanel_Object;
    Ref<Image> speedMeter_FillImage;
    Ref<Image> speedMeter_NeedleImage;
    std::string whiteNeedle_sprite;
    std::string redNeedle_sprite;
    Ref<Text> Score_Text;
    Ref<WorldText> parkourScore_Text;
    Ref<Text> inGameCoins_Text;
    Ref<Text> congratulationsPanel_EnvName_text;
    bool can_start_game = false;           // the tyre and its camera wait for the tap
    // The figures on the two game-over panels, filled as each opens.
    Ref<runFigures> gameOver_figures;
    Ref<runFigures> batteryOver_figures;
    std::int32_t runCoinsBanked = 0;       // coins this run has put into the wallet
    float runSeconds = 0;                  // driven so far this run, revives included
    bool newBestShown = false;             // "NEW HIGH SCORE!" has come up this run
    ObjectRef tutorialKeys_Object;         // the tutorial's keys line: only after a key was used
    // After a revive the coins the stop banked fly off the counter ("+45 banked").
    ObjectRef banked_Object;
    Ref<Text> banked_Text;
    std::string bankedFormat;              // "{coins}" stands for the amount
    // The revive panel's words: the title and hint name why the run stopped, and the video
    // control says when this run's one video revive is spent.
    Ref<Text> reviveTitle_Text;
    Ref<Text> reviveHint_Text;
    Ref<Text> reviveVideo_Caption;
    std::string crashTitle, crashHint, batteryTitle, batteryHint, videoCaption, videoUsedCaption;
    bool videoRevived = false;             // this run has had its one revive by video

    // --- lifecycle ---
    void created() override;
    void started() override;

    // --- called by code ---
    void UpdateSpeedBar(float value);
    std::int32_t bestAtStart() const { return bestAtStart_; }   // the best as this run began
    void updateInGameCoins(std::int32_t levelCoins);
    void showBankedAfterRevive();          // the revive: the banked coins fly, the counter restarts
    void active_revivePanel();
    void bankRunCoins();           // the run coins into the wallet, counted for the game-over panel
    void deactive_AllPanelsExceptsControls();
    void active_PauseGamePanel();
    void deactive_PauseGamePanel();
    void active_GameOverPanel();
    void deactive_GameOverPanel();
    void active_BatteryOverGameOverPanel();
    void deactive_BatteryOverGameOverPanel();
    void active_LevelCompletePanel();
    void active_inGamePanel();
    void deactive_inGamePanel();
    void ShowCongoPanel();
    void Tutorial_State();

    // --- control hooks ---
    void StartGame();
    void tutorialDone();
    void PauseGame();
    void retryLevel_OnGameOver();
    void restartLevel();
    void mainMenu();
    void exitGame();
    void reviveButton();
    void deactive_revivePanel();
    void HideCongoPanel();
    void quitPanel();
    void restartWarningpanel();
    void mainmenuWarningPanel();
    void active_gameCanvas();
    void active_menuCanvas();
    void showIntersitial_Ad() {}
    void updateProgressBar(float) {}
    void deactive_LevelCompletePanel() {}


    static void describe(Describe<uiManager>& d);

private:
    static void toggle(ObjectRef panel, bool& state);
    void showRunFigures(const Ref<runFigures>& figures) const;

    std::int32_t bestAtStart_ = 0;         // the best score as this run began
    std::int32_t bankedAtStop_ = 0;        // what the last revive panel banked

    float rotationZ_needle = 0;
    bool isquitPanelOpen = false;
    bool isRestartWarningPanelOpen = false;
    bool isMainmenuWarningPanelOpen = false;
};

}  // namespace rollway
