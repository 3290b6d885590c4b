/*
 * Runs the game scene's HUD and turns its buttons into calls on gameManager, the ads and the
 * wallet. When a run stops, active_revivePanel banks the coins and checks for unlocks; closing
 * that panel leads to the congratulations panel or straight to gameManager's game over, which
 * calls back here to open the final panel. Pause presses go through resumeCountdown when there is
 * one. The best at the start and the coins banked are kept here during the run, so the final panel
 * can show figures that gameManager and the wallet have since changed.
 */
#include "flow/uiManager.h"

#include "ads/adsManager.h"
#include "audio/AudioManager.h"
#include "audio/bgMusicManager.h"
#include "economy/StoreKeys.h"
#include "economy/coinsManager.h"
#include "flow/Scenes.h"
#include "flow/gameManager.h"
#include "flow/resumeCountdown.h"
#include "flow/runFigures.h"
#include "menu/backendManager.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimator.h"
#include "platform/ui/WorldText.h"
#include "platform/scene/Singleton.h"

#include <algorithm>
#include <cctype>

namespace rollway {

StaticInstance<uiManager> uiManager::Instance;

void uiManager::created() {
    if (!claimInstance(*this, Instance)) return;
}

void uiManager::started() {
    adsManager* ads = adsManager::instance.get();
    if (ads) ads->CacheBanner();
    if (gameManager* game = gameManager::Instance.get()) {
        // A new run has not stopped yet: the last run's flat battery is not this run's cause.
        game->beginRun();
        bestAtStart_ = game->highScore();
    }
    Tutorial_State();
    deactive_AllPanelsExceptsControls();
    if (ads) ads->showbanner();
    // unlockEnvByHighScore reads this key, so without the reset the last run's score could count
    // for the new one.
    engine().prefs().setInt(storeKey::score, 0);
}

void uiManager::Tutorial_State() {
    // The key's presence is what counts, not its value. While the tutorial is still due, the
    // tap-to-start text is left to tutorialDone, which shows it as the tutorial closes.
    if (engine().prefs().hasKey(storeKey::tutorialDone)) {
        taptostartText.setActive(true);
        tutorialPanel_Object.setActive(false);
    } else {
        tutorialPanel_Object.setActive(true);
        // A phone has no keys: they are named only to a player who has pressed one.
        tutorialKeys_Object.setActive(engine().input().keyboardUsed());
    }
}

void uiManager::tutorialDone() {
    taptostartText.setActive(true);
    engine().prefs().setInt(storeKey::tutorialDone, 1);
    tutorialPanel_Object.setActive(false);
}

void uiManager::StartGame() {
    can_start_game = true;
    // The best as the run begins, for the game-over panel's "new best" (a menu that loads
    // the best does so before the tap).
    if (gameManager* game = gameManager::Instance.get()) bestAtStart_ = game->highScore();
    if (backendManager* backend = backendManager::instance.get()) backend->startRun();
}

void uiManager::deactive_AllPanelsExceptsControls() {
    // This call also switches the in-game panel on, which is how the controls come to be the part
    // left showing.
    deactive_PauseGamePanel();
    gameOverPanel.setActive(false);
    for (const ObjectRef& panel : {quitPanel_inGame, restartWarningPanel_inGame, mainmenuWarningPanel_inGame,
                                   loadinPanel_inGame, revivePanel_Object, warningPanel_OBject, newRecordImage_Object})
        panel.setActive(false);
}

// The pause and in-game panels swap places, and nothing else changes: gameManager owns isPaused
// and the time scale. That lets the countdown close this panel while the game is still held.
void uiManager::active_PauseGamePanel() {
    pauseGamePanel.setActive(true);
    inGamePanel.setActive(false);
}
void uiManager::deactive_PauseGamePanel() {
    pauseGamePanel.setActive(false);
    inGamePanel.setActive(true);
}
void uiManager::active_GameOverPanel() {
    gameOverPanel.setActive(true);
    inGamePanel.setActive(false);
    showRunFigures(gameOver_figures);
}
void uiManager::deactive_GameOverPanel() { gameOverPanel.setActive(false); }
void uiManager::active_BatteryOverGameOverPanel() {
    BatteryOverGameOverPanel.setActive(true);
    inGamePanel.setActive(false);
    showRunFigures(batteryOver_figures);
}

// The badge compares with bestAtStart_ because the new best has been saved by the time a panel
// opens. With 300 at the start and a run of 340, highScore() is already 340, so 340 > 340 would
// hide the badge, while 340 > 300 shows it.
void uiManager::showRunFigures(const Ref<runFigures>& figures) const {
    runFigures* f = figures.get();
    gameManager* game = gameManager::Instance.get();
    if (f && game) f->show(game->score, game->highScore(), runCoinsBanked, game->score > bestAtStart_);
}
void uiManager::deactive_BatteryOverGameOverPanel() { BatteryOverGameOverPanel.setActive(false); }
void uiManager::active_LevelCompletePanel() { inGamePanel.setActive(false); }
void uiManager::active_inGamePanel() { inGamePanel.setActive(true); }
void uiManager::deactive_inGamePanel() { inGamePanel.setActive(false); }
void uiManager::active_gameCanvas() { GameCanvas.setActive(true); }
void uiManager::active_menuCanvas() { GameCanvas.setActive(false); }

void uiManager::UpdateSpeedBar(float value) {
    // A value of 50 is the full dial: 0 puts the needle at 90 degrees, 25 at 0 and 50 at -90.
    // Values outside that range leave the needle at an end, while the fill amount is passed on as
    // computed.
    float f = value / 50;
    if (Image* bar = speedMeter_FillImage.get()) bar->setFillAmount(f);
    rotationZ_needle = std::clamp(90 - 180 * f, -90.0f, 90.0f);
    if (Image* needle = speedMeter_NeedleImage.get()) needle->rotation = rotationZ_needle;
    // The streaks come past a third of the dial and grow bolder toward the top speed.
    const bool fast = rotationZ_needle < -20;
    // The needle passes -20 degrees when f goes above 110/180, about 0.61, which is a value of
    // about 30.6.
    speedFx_template.setActive(fast);
    if (Object* fx = fast ? speedFx_template.get() : nullptr) {
        // Opacity runs from 0.1 at f = 0.6 to 0.4 at f = 1 and stays there beyond. At a value of
        // 40, f is 0.8, half-way up the range, which gives 0.25.
        const float alpha = 0.1f + 0.3f * std::clamp((f - 0.6f) / 0.4f, 0.0f, 1.0f);
        for (Object* streak : fx->children())
            if (Image* look = streak->find<Image>()) look->colour.a = alpha;
    }
}

void uiManager::updateInGameCoins(std::int32_t levelCoins) {
    if (Text* label = inGameCoins_Text.get()) label->text = std::to_string(levelCoins);
}

void uiManager::showBankedAfterRevive() {
    updateInGameCoins(coinsManager::instance.get() ? coinsManager::instance.get()->levelCoins : 0);
    if (bankedAtStop_ <= 0) return;
    if (Text* label = banked_Text.get()) {
        // Works on a copy, so bankedFormat keeps its placeholder for the next revive. The 7 is the
        // length of "{coins}": a format of "+{coins}" with 12 coins gives "+12", and one without
        // the placeholder is shown as it stands.
        std::string text = bankedFormat;
        if (auto at = text.find("{coins}"); at != std::string::npos) text.replace(at, 7, std::to_string(bankedAtStop_));
        label->text = text;
    }
    banked_Object.setActive(false);   // shown afresh, so its flight starts over
    banked_Object.setActive(true);
    // Used up once shown, so another call shows nothing until bankRunCoins records a new stop.
    bankedAtStop_ = 0;
}

void uiManager::active_revivePanel() {
    // The video needs a connection and can revive a run once, so the button is greyed when either
    // condition fails.
    if (Button* video = revive_Button.get())
        video->interactable = !videoRevived && Device::of(engine()).internetReachable();
    if (Text* caption = reviveVideo_Caption.get()) caption->text = videoRevived ? videoUsedCaption : videoCaption;
    gameManager* flow = gameManager::Instance.get();
    // Anything but a flat battery, even a missing gameManager, gets the crash wording. endRun must
    // therefore have set the cause before this panel opens.
    bool battery = flow && flow->gameOver_reasonBattery;
    if (Text* title = reviveTitle_Text.get()) title->text = battery ? batteryTitle : crashTitle;
    if (Text* hint = reviveHint_Text.get()) hint->text = battery ? batteryHint : crashHint;
    bankRunCoins();
    revivePanel_Object.setActive(true);
    inGamePanel.setActive(false);
    // Done while the panel is opening, so that is_newEnvUnlocked is settled before
    // deactive_revivePanel reads it to choose the next panel.
    if (flow) flow->unlockEnvByHighScore();
}

void uiManager::bankRunCoins() {
    if (coinsManager* wallet = coinsManager::instance.get()) {
        // bankedAtStop_ holds this stop's coins alone, for the message after a revive;
        // runCoinsBanked adds up the stops for the final panel. Both read levelCoins before
        // updateCoins works on the wallet.
        bankedAtStop_ = wallet->levelCoins;
        runCoinsBanked += wallet->levelCoins;
        wallet->updateCoins();
    }
}

void uiManager::reviveButton() {
    // The revive itself comes when the video has been watched to the end. One a run.
    if (videoRevived) return;
    if (adsManager* ads = adsManager::instance.get()) ads->showRewardedvideo();
}

// Closing the panel moves the stopped run on to its game over. If an environment was just
// unlocked, the congratulations come first and HideCongoPanel starts the game over instead. Once
// continueRun has cleared the cause, gameOverForTheStop does nothing.
void uiManager::deactive_revivePanel() {
    gameManager* game = gameManager::Instance.get();
    if (game) {
        if (game->is_newEnvUnlocked) ShowCongoPanel();
        else game->gameOverForTheStop();
    }
    revivePanel_Object.setActive(false);
    Log::info("revive function");
}

void uiManager::ShowCongoPanel() {
    revivePanel_Object.setActive(false);
    Congratulations_Panel.setActive(true);
    if (Text* label = congratulationsPanel_EnvName_text.get())
        if (gameManager* game = gameManager::Instance.get()) {
            // As the catalogue titles it: "JUNGLE".
            label->text = game->unlockedEnvName_string;
            // The cast is needed because toupper is undefined for negative values other than EOF,
            // which a plain char can hold for a non-ASCII byte.
            for (char& c : label->text) c = char(std::toupper(static_cast<unsigned char>(c)));
        }
}

void uiManager::HideCongoPanel() {
    Congratulations_Panel.setActive(false);
    if (Text* label = congratulationsPanel_EnvName_text.get()) label->text.clear();
    gameManager* game = gameManager::Instance.get();
    if (!game) return;
    // gameManager outlives the scene, so a flag left set would bring the congratulations up again
    // when a later revive panel closes. The game over put off by deactive_revivePanel follows.
    game->is_newEnvUnlocked = false;
    game->gameOverForTheStop();
}

// The running count has to be tested before isPaused, because the game stays paused during the
// count. In the other order a second press would start the count again instead of bringing the
// pause panel back.
void uiManager::PauseGame() {
    playSound("UiClick");
    gameManager* game = gameManager::Instance.get();
    if (!game) return;
    resumeCountdown* count = resumeCountdown::instance.get();
    // Resuming counts 3-2-1 first; pressed again during the count, the pause panel is back.
    if (count && count->counting()) {
        count->cancel();
        active_PauseGamePanel();
        return;
    }
    if (count && game->isPaused) {
        deactive_PauseGamePanel();
        count->begin();
        return;
    }
    // Reached when the game is running, or when there is no countdown, in which case a paused game
    // resumes at once.
    game->PauseGame();
}

void uiManager::retryLevel_OnGameOver() {
    playSound("UiClick");
    // No PauseGame call is needed, as a game over does not set isPaused. The load is started
    // before the ad is asked for.
    if (gameManager* game = gameManager::Instance.get()) game->retryLevel(gameScene);
    if (adsManager* ads = adsManager::instance.get()) ads->showinterstitial();
}

void uiManager::restartLevel() {
    playSound("UiClick");
    gameManager* game = gameManager::Instance.get();
    if (!game) return;
    // From the pause panel this toggle resumes the game, setting the scale back to 1 before the
    // load starts. level() sets the scale and the flag again once the scene is there.
    game->PauseGame();
    game->retryLevel(gameScene);
}

void uiManager::mainMenu() {
    playSound("UiClick");
    if (AudioSource* music = musicSource()) music->stop();
    gameManager* game = gameManager::Instance.get();
    if (!game) return;
    game->PauseGame();
    game->isGameStarted = false;
    game->retryLevel(menuScene);
    // The score lives on gameManager, which survives the load, and would otherwise keep the old
    // run's value until the next beginRun.
    game->score = 0;
    if (adsManager* ads = adsManager::instance.get()) ads->showinterstitial();
}

void uiManager::exitGame() {
    engine().requestQuit();
    engine().prefs().flush();
    playSound("UiClick");
}

// The flag, not the panel, decides what a press does, so the two must stay in step. If a panel
// were hidden elsewhere with its flag still true, the next press would merely clear the flag and a
// second would be needed to open it.
void uiManager::toggle(ObjectRef panel, bool& state) {
    playSound("UiClick");
    panel.setActive(!state);
    state = !state;
}

void uiManager::quitPanel() { toggle(quitPanel_inGame, isquitPanelOpen); }
void uiManager::restartWarningpanel() { toggle(restartWarningPanel_inGame, isRestartWarningPanelOpen); }
void uiManager::mainmenuWarningPanel() { toggle(mainmenuWarningPanel_inGame, isMainmenuWarningPanelOpen); }

void uiManager::describe(Describe<uiManager>& d) {
    // bestAtStart_ and bankedAtStop_ are not listed: they are working values, set by the code
    // above as a run starts or stops.
    d.instance(&Instance)
        .field("taptostartText", &uiManager::taptostartText)
        .field("tyre_template", &uiManager::tyre_template)
        .field("blastFx_template", &uiManager::blastFx_template)
        .field("speedFx_template", &uiManager::speedFx_template)
        .field("hitFx_template", &uiManager::hitFx_template)
        .field("pickupFx_template", &uiManager::pickupFx_template)
        .field("instantiatePositionZ", &uiManager::instantiatePositionZ)
        .field("instantiatePositionY", &uiManager::instantiatePositionY)
        .field("olderTyre_Object", &uiManager::olderTyre_Object)
        .field("coinCanvas_anim", &uiManager::coinCanvas_anim)
        .field("speedMeter_FillImage", &uiManager::speedMeter_FillImage)
        .field("speedMeter_NeedleImage", &uiManager::speedMeter_NeedleImage)
        .field("whiteNeedle_sprite", &uiManager::whiteNeedle_sprite)
        .field("redNeedle_sprite", &uiManager::redNeedle_sprite)
        .field("parkourScore_Text", &uiManager::parkourScore_Text)
        .field("revive_Button", &uiManager::revive_Button)
        .field("BatteryOverGameOverPanel", &uiManager::BatteryOverGameOverPanel)
        .field("gameOverPanel", &uiManager::gameOverPanel)
        .field("pauseGamePanel", &uiManager::pauseGamePanel)
        .field("quitPanel_inGame", &uiManager::quitPanel_inGame)
        .field("restartWarningPanel_inGame", &uiManager::restartWarningPanel_inGame)
        .field("mainmenuWarningPanel_inGame", &uiManager::mainmenuWarningPanel_inGame)
        .field("loadinPanel_inGame", &uiManager::loadinPanel_inGame)
        .field("newRecordImage_Object", &uiManager::newRecordImage_Object)
        .field("HighScoreText_Object", &uiManager::HighScoreText_Object)
        .field("Congratulations_Panel", &uiManager::Congratulations_Panel)
        .field("inGamePanel", &uiManager::inGamePanel)
        .field("GameCanvas", &uiManager::GameCanvas)
        .field("revivePanel_Object", &uiManager::revivePanel_Object)
        .field("warningPanel_OBject", &uiManager::warningPanel_OBject)
        .field("tutorialPanel_Object", &uiManager::tutorialPanel_Object)
        .field("Score_Text", &uiManager::Score_Text)
        .field("inGameCoins_Text", &uiManager::inGameCoins_Text)
        .field("congratulationsPanel_EnvName_text", &uiManager::congratulationsPanel_EnvName_text)
        .field("can_start_game", &uiManager::can_start_game)
        .field("gameOver_figures", &uiManager::gameOver_figures)
        .field("batteryOver_figures", &uiManager::batteryOver_figures)
        .field("runCoinsBanked", &uiManager::runCoinsBanked)
        .field("runSeconds", &uiManager::runSeconds)
        .field("newBestShown", &uiManager::newBestShown)
        .field("tutorialKeys_Object", &uiManager::tutorialKeys_Object)
        .field("banked_Object", &uiManager::banked_Object)
        .field("banked_Text", &uiManager::banked_Text)
        .field("bankedFormat", &uiManager::bankedFormat)
        .field("reviveTitle_Text", &uiManager::reviveTitle_Text)
        .field("reviveHint_Text", &uiManager::reviveHint_Text)
        .field("reviveVideo_Caption", &uiManager::reviveVideo_Caption)
        .field("crashTitle", &uiManager::crashTitle)
        .field("crashHint", &uiManager::crashHint)
        .field("batteryTitle", &uiManager::batteryTitle)
        .field("batteryHint", &uiManager::batteryHint)
        .field("videoCaption", &uiManager::videoCaption)
        .field("videoUsedCaption", &uiManager::videoUsedCaption)
        .field("videoRevived", &uiManager::videoRevived)
        .field("rotationZ_needle", &uiManager::rotationZ_needle)
        .field("isquitPanelOpen", &uiManager::isquitPanelOpen)
        .field("isRestartWarningPanelOpen", &uiManager::isRestartWarningPanelOpen)
        .field("isMainmenuWarningPanelOpen", &uiManager::isMainmenuWarningPanelOpen)
        .method("StartGame", &uiManager::StartGame)
        .method("tutorialDone", &uiManager::tutorialDone)
        .method("PauseGame", &uiManager::PauseGame)
        .method("retryLevel_OnGameOver", &uiManager::retryLevel_OnGameOver)
        .method("restartLevel", &uiManager::restartLevel)
        .method("mainMenu", &uiManager::mainMenu)
        .method("exitGame", &uiManager::exitGame)
        .method("reviveButton", &uiManager::reviveButton)
        .method("deactive_revivePanel", &uiManager::deactive_revivePanel)
        .method("HideCongoPanel", &uiManager::HideCongoPanel)
        .method("quitPanel", &uiManager::quitPanel)
        .method("restartWarningpanel", &uiManager::restartWarningpanel)
        .method("mainmenuWarningPanel", &uiManager::mainmenuWarningPanel)
        .method("active_gameCanvas", &uiManager::active_gameCanvas)
        .method("active_menuCanvas", &uiManager::active_menuCanvas)
        .method("deactive_BatteryOverGameOverPanel", &uiManager::deactive_BatteryOverGameOverPanel)
        .method("showIntersitial_Ad", &uiManager::showIntersitial_Ad)
        .method("updateProgressBar", &uiManager::updateProgressBar)
        .method("deactive_LevelCompletePanel", &uiManager::deactive_LevelCompletePanel);
}

ROLLWAY_REGISTER(uiManager)

}  // namespace rollway
