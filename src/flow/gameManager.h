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

class gameManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(gameManager)
public:
    static StaticInstance<gameManager> Instance;

    bool isPaused = false;
    bool isGameStarted = false;
    bool isLevelCompleted = false;          // blocks both death entry points
    bool gameOver_reasonCollision = false;  // cleared only by a revive
    bool gameOver_reasonBattery = false;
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
    std::int32_t HighScore = 0;   // in-memory copy of "HighScore"
};

}  // namespace rollway
