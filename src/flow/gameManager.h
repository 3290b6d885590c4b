#pragma once
// The controller of the flow of play: moves between the splash, the menu and the game
// scene, pauses and resumes, runs the three end-of-run routines, keeps the best score and
// unlocks the two score-gated environments. One object, surviving every scene load; the
// flags it holds are read across loads.

#include <cstdint>
#include <string>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Routine.h"

namespace rollway {

class Tyre3;
class uiManager;

// Why a run stopped short of the finish; the revive panel and the game over it leads to
// name it.
enum class RunStop { Collision, Battery };

class gameManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(gameManager)
public:
    static StaticInstance<gameManager> Instance;

    bool isPaused = false;
    bool isGameStarted = false;
    bool isLevelCompleted = false;          // blocks both death entry points
    // Why the run stopped: set by endRun, cleared as a run begins and by a revive.
    bool gameOver_reasonCollision = false;
    bool gameOver_reasonBattery = false;
    // The menu's login since the network last dropped: a menu that saw it drop logs in again
    // when it next starts online. Not Backend::loggedIn, which stays once a session has a
    // ticket, so the game's posts go on through a drop the menu saw.
    bool login_ = false;
    std::int32_t score = 0;                 // one point per driven frame
    std::string unlockedEnvName_string;
    bool is_newEnvUnlocked = false;

    // --- lifecycle ---
    void created() override;   // registration; survives loads
    void started() override;   // time scale 1, 60 frames per second

    // --- scene flow ---
    void tapToStart();
    void retryLevel(std::int32_t index);
    void PauseGame();
    void exitGame();           // control hook: quit, store flushed first

    // --- best score and unlocks ---
    void getPrefs_HighScore();
    void setPrefs_HighScore(std::int32_t newHighScore);
    bool newHighscoreAchieved() const;
    void unlockEnvByHighScore();
    std::int32_t highScore() const { return HighScore; }

    // --- end of a run ---
    // A new run in the game scene: no score yet, and no stop of the last run colours it.
    void beginRun();
    // The one way a run stops short: the cause, where the tyre stopped (the revive brings
    // the fresh tyre there), the tyre held, the speed streaks off and the losing sting.
    // What differs (the crash's impact, the battery's power-down, the panel to come) is the
    // caller's, before or after.
    void endRun(RunStop reason, Vec3 stoppedAt, Tyre3& tyre);
    // A revive: the stopped run goes on, and neither cause may colour its next stop.
    void continueRun();
    // The game over the stop's cause leads to (none while the run has not stopped).
    void gameOverForTheStop();
    void active_DeathState();
    void active_DeathStateOnBatteryOver();
    void active_LevelCompletionState();     // control hook
    Routine startDeathState();
    Routine startDeathState_BatteryOver();
    Routine startLevelCompletionState();

    // --- scene loads (timed routines on this object) ---
    Routine loadNextScene(std::int32_t sceneIndex);
    Routine level(std::int32_t sceneIndex);

    static void describe(Describe<gameManager>& d);

private:
    void forgetStop();            // neither cause set: the run has not stopped
    // The game over after a stop: the best kept, a vibration, the music paused, and 0.3 s
    // later `panel` shown.
    Routine gameOverAfterAStop(void (uiManager::*panel)());

    std::int32_t HighScore = 0;   // in-memory copy of "HighScore"
};

}  // namespace rollway
