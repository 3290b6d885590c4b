/*
 * Takes play from the menu into the game scene and back, holds the pause state and turns a stopped
 * run into a game over. A stop has two steps: endRun records the cause, and gameOverForTheStop
 * later reads it and starts the matching routine, which leaves room for a revive in between. Both
 * scene loads are routines that wait frame by frame and change flags and music only after the load
 * has succeeded. The run's score passes through the store, where setPrefs_HighScore writes it and
 * unlockEnvByHighScore reads it.
 */
#include "flow/gameManager.h"

#include "ads/adsManager.h"
#include "audio/AudioManager.h"
#include "audio/bgMusicManager.h"
#include "economy/EnviornmentSelection.h"
#include "economy/StoreKeys.h"
#include "economy/coinsManager.h"
#include "flow/Scenes.h"
#include "flow/uiManager.h"
#include "menu/backendManager.h"
#include "menu/mainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "platform/scene/Singleton.h"
#include "tyre/Tyre3.h"

namespace rollway {

StaticInstance<gameManager> gameManager::Instance;

void gameManager::created() {
    if (!claimInstance(*this, Instance, Survives::Loads)) return;
}

void gameManager::started() {
    engine().time().timeScale = 1;
    engine().time().targetFrameRate = 60;
}

// --- scene flow ---------------------------------------------------------------------------

void gameManager::tapToStart() {
    if (AudioSource* music = musicSource()) music->pause();
    startRoutine(loadNextScene(gameScene));
}

// The index is a scene, not a level: uiManager passes gameScene to restart and menuScene to leave
// the run. The load goes on in level() after this returns.
void gameManager::retryLevel(std::int32_t index) {
    // Run coins not yet banked are lost.
    if (coinsManager* wallet = coinsManager::instance.get()) wallet->levelCoins = 0;
    if (AudioSource* music = musicSource()) music->stop();
    startRoutine(level(index));
}

// Managers are looked up on each side of the wait and not held across it, because the load may
// take the old scene's objects away. A failed load leaves both flags as they were and the music
// paused by tapToStart.
Routine gameManager::loadNextScene(std::int32_t sceneIndex) {
    if (mainMenuManager* menu = mainMenuManager::instance.get()) menu->loadingpanel_Object.setActive(true);
    SceneLoad load = engine().loadSceneAsync(sceneIndex);
    while (!load.isDone() && !load.failed()) co_await NextFrame{};
    if (load.failed()) co_return;  // the scene could not be built; the game says so and stops
    if (AudioSource* music = musicSource()) music->play();
    isGameStarted = true;
    isLevelCompleted = false;
    if (bgMusicManager* music = bgMusicManager::Instance.get()) music->switchSound();
}

Routine gameManager::level(std::int32_t sceneIndex) {
    if (uiManager* ui = uiManager::Instance.get()) ui->loadinPanel_inGame.setActive(true);
    SceneLoad load = engine().loadSceneAsync(sceneIndex);
    while (!load.isDone() && !load.failed()) co_await NextFrame{};
    if (load.failed()) co_return;
    // When mainMenu is pressed on the game-over panel, its PauseGame call turns isPaused from
    // false to true and the scale to 0. Both are put right here, so the new scene runs at normal
    // speed.
    engine().time().timeScale = 1;
    // The restart and main-menu actions toggle pause; from the game-over panel that left the
    // next scene's first pause press undone.
    isPaused = false;
    if (AudioSource* music = musicSource()) music->play();
    if (bgMusicManager* music = bgMusicManager::Instance.get()) music->switchSound();
}

// A toggle on isPaused alone, so a caller that wants only to resume has to check the flag first,
// as resumeCountdown does. Without a HUD the flag and time scale still change.
void gameManager::PauseGame() {
    uiManager* ui = uiManager::Instance.get();
    if (isPaused) {
        if (ui) ui->deactive_PauseGamePanel();
        isPaused = false;
        engine().time().timeScale = 1;
    } else {
        if (ui) ui->active_PauseGamePanel();
        isPaused = true;
        engine().time().timeScale = 0;
    }
}

void gameManager::exitGame() {
    engine().requestQuit();
    engine().prefs().flush();
}

// --- best score and unlocks -----------------------------------------------------------------

void gameManager::getPrefs_HighScore() {
    // HighScore is 0 in memory until this has read the store, and setPrefs_HighScore compares
    // against that copy, so this has to come before a run is saved. With no stored best, a 0 is
    // written to create the key.
    PrefsStore& prefs = engine().prefs();
    if (prefs.hasKey(storeKey::highScore)) {
        HighScore = prefs.getInt(storeKey::highScore, 0);
        if (mainMenuManager* menu = mainMenuManager::instance.get())
            if (Text* label = menu->HighScore_text.get()) label->text = "HighScore: " + std::to_string(HighScore);
    } else {
        prefs.setInt(storeKey::highScore, 0);
        HighScore = 0;
    }
}

void gameManager::setPrefs_HighScore(std::int32_t newHighScore) {
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(storeKey::score, newHighScore);
    // The best as it stood before this run: a fresh install's first save sends HighScore_0.
    if (adsManager* ads = adsManager::instance.get()) ads->loghighscore(prefs.getInt(storeKey::highScore, 0));
    // A tie is no record: with a best of 300, a run of 300 changes nothing, while 340 becomes both
    // the stored and the in-memory best. After that highScore() equals the run's score, so
    // uiManager judges "new best" by a value kept from the start.
    if (HighScore < newHighScore) {
        prefs.setInt(storeKey::highScore, newHighScore);
        HighScore = newHighScore;
        if (uiManager* ui = uiManager::Instance.get()) ui->newRecordImage_Object.setActive(true);
        // The menu's client has gone with its scene by now; the post needs none of it.
        if (backendManager* backend = backendManager::instance.get()) backend->sendLeaderboard(HighScore);
        // A new best is flushed at once: the flat battery's game over has no flush of its own.
        prefs.flush();
    }
}

// Both limits are strict: with a best of 40, a score of 100 is not enough but 101 is. Once
// setPrefs_HighScore has taken the score as the best, this returns false.
bool gameManager::newHighscoreAchieved() const { return score > 100 && score > HighScore; }

void gameManager::unlockEnvByHighScore() {
    EnviornmentSelection* catalogue = EnviornmentSelection::instance.get();
    if (!catalogue || catalogue->currentItem.size() < 5) return;
    PrefsStore& prefs = engine().prefs();
    for (std::size_t i : {std::size_t(3), std::size_t(4)}) {
        const ItemsData& entry = catalogue->currentItem[i];
        std::int32_t runScore = prefs.getInt(storeKey::score, 0);
        // The environment's own name is its store key, and 1 there marks it unlocked, so it is not
        // announced again. If one score reaches both thresholds, both keys are set but
        // unlockedEnvName_string keeps the entry at index 4.
        if (runScore >= entry.envUnlockAtHighScore && prefs.getInt(entry.envName, 0) != 1) {
            Log::info("item price is: " + std::to_string(entry.envUnlockAtHighScore));
            Log::info("score is: " + std::to_string(runScore));
            prefs.setInt(entry.envName, 1);
            unlockedEnvName_string = entry.envName;
            is_newEnvUnlocked = true;
        }
        Log::info("<color=green>new env unlocked </color>" + entry.envName + " <color=yellow>env name </color> " +
                  entry.envName);
        Log::info(std::string("is_newEnvUnlocked ") + (is_newEnvUnlocked ? "True" : "False"));
    }
}

// --- end of a run -----------------------------------------------------------------------------

void gameManager::beginRun() {
    score = 0;
    forgetStop();
}

// Raises the flag for one cause and does not lower the other. The score is not saved and no panel
// opens here, so continueRun can still undo the stop.
void gameManager::endRun(RunStop reason, Vec3 stoppedAt, Tyre3& tyre) {
    (reason == RunStop::Collision ? gameOver_reasonCollision : gameOver_reasonBattery) = true;
    playSound("LevelLost");
    if (uiManager* ui = uiManager::Instance.get()) {
        ui->speedFx_template.setActive(false);
        ui->instantiatePositionZ = stoppedAt.z;
        ui->instantiatePositionY = stoppedAt.y;
    }
    tyre.canMove = false;
}

void gameManager::continueRun() { forgetStop(); }

// Battery is tested first, so it wins if both flags are up. The flags stay set, so a second call
// would start a second routine; after continueRun nothing happens.
void gameManager::gameOverForTheStop() {
    if (gameOver_reasonBattery) active_DeathStateOnBatteryOver();
    else if (gameOver_reasonCollision) active_DeathState();
}

void gameManager::forgetStop() { gameOver_reasonBattery = gameOver_reasonCollision = false; }

void gameManager::active_DeathState() {
    if (!isLevelCompleted) startRoutine(startDeathState());
}

void gameManager::active_DeathStateOnBatteryOver() {
    if (!isLevelCompleted) startRoutine(startDeathState_BatteryOver());
}

void gameManager::active_LevelCompletionState() { startRoutine(startLevelCompletionState()); }

Routine gameManager::startDeathState() { return gameOverAfterAStop(&uiManager::active_GameOverPanel); }

Routine gameManager::startDeathState_BatteryOver() {
    return gameOverAfterAStop(&uiManager::active_BatteryOverGameOverPanel);
}

// The score is saved before the wait because the panel reads highScore() as it opens. The member
// pointer is the one difference between the two kinds of game over.
Routine gameManager::gameOverAfterAStop(void (uiManager::*panel)()) {
    setPrefs_HighScore(score);
    vibrate();
    if (AudioSource* music = musicSource()) music->pause();
    co_await WaitSeconds{0.3f};
    if (uiManager* ui = uiManager::Instance.get()) (ui->*panel)();
}

Routine gameManager::startLevelCompletionState() {
    // Set before the wait, so a crash or flat battery during those 0.3 s cannot start a game over
    // as well.
    isLevelCompleted = true;
    if (mainMenuManager* menu = mainMenuManager::instance.get()) menu->updateCurrent_CoinsLevel();
    setPrefs_HighScore(score);
    if (AudioSource* music = musicSource()) music->pause();
    co_await WaitSeconds{0.3f};
    if (uiManager* ui = uiManager::Instance.get()) ui->active_LevelCompletePanel();
}

void gameManager::describe(Describe<gameManager>& d) {
    d.instance(&Instance)
        .field("isPaused", &gameManager::isPaused)
        .field("isGameStarted", &gameManager::isGameStarted)
        .field("isLevelCompleted", &gameManager::isLevelCompleted)
        .field("gameOver_reasonCollision", &gameManager::gameOver_reasonCollision)
        .field("gameOver_reasonBattery", &gameManager::gameOver_reasonBattery)
        .field("login_", &gameManager::login_)
        .field("score", &gameManager::score)
        .field("HighScore", &gameManager::HighScore)
        .field("unlockedEnvName_string", &gameManager::unlockedEnvName_string)
        .field("is_newEnvUnlocked", &gameManager::is_newEnvUnlocked)
        .method("tapToStart", &gameManager::tapToStart)
        .method("retryLevel", &gameManager::retryLevel)
        .method("PauseGame", &gameManager::PauseGame)
        .method("exitGame", &gameManager::exitGame)
        .method("getPrefs_HighScore", &gameManager::getPrefs_HighScore)
        .method("unlockEnvByHighScore", &gameManager::unlockEnvByHighScore)
        .method("active_DeathState", &gameManager::active_DeathState)
        .method("active_DeathStateOnBatteryOver", &gameManager::active_DeathStateOnBatteryOver)
        .method("active_LevelCompletionState", &gameManager::active_LevelCompletionState);
}

ROLLWAY_REGISTER(gameManager)

}  // namespace rollway
