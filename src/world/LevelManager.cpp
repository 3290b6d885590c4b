#include "world/LevelManager.h"

#include "economy/prefsManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rollway {

// Differing draws pass through; equal ones move two up, or three down near the end: of 5 groups, a
// 1 gives 3 and a 4 gives 1. With few groups the result can be negative (a 1 of 3 gives -2), and
// started() then shows one group.
int LevelManager::secondGroup(int a, int b, int n) {
    if (a != b) return b;
    return a + 2 < n ? a + 2 : a - 3;
}

void LevelManager::started() {
    levelIndex = prefsManager::level - 1;
    for (const Level& l : levels) l.Level_Number.setActive(false);
    if (levelIndex < 0 || levelIndex >= std::int32_t(levels.size())) {
        // More levels played than laid out (or a stored count below 1): the nearest layout
        // there is. The player's count is theirs; nothing is wrong with the game.
        if (levels.empty()) return;
        Log::info("LevelManager: level " + std::to_string(prefsManager::level) + " has no layout; showing the last");
        levelIndex = levelIndex < 0 ? 0 : std::int32_t(levels.size()) - 1;
    }
    Level& level = levels[std::size_t(levelIndex)];
    auto& groups = level.coinPowerUpsToRandomize;
    int n = int(groups.size());
    if (n > 0) {
        int a = engine().random().range(0, n);
        int b = engine().random().range(0, n);
        b = secondGroup(a, b, n);
        for (const ObjectRef& g : groups) g.setActive(false);
        groups[std::size_t(a)].setActive(true);
        if (b >= 0 && b < n) groups[std::size_t(b)].setActive(true);
    }
    level.Level_Number.setActive(true);
}

void LevelManager::describe(Describe<LevelManager>& d) {
    d.field("levels", &LevelManager::levels).field("levelIndex", &LevelManager::levelIndex);
}

ROLLWAY_REGISTER(LevelManager)

}  // namespace rollway
