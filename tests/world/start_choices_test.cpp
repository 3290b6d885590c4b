// What the game scene makes of stored choices it cannot honour as they are: an environment
// that is not chosen or not known, a level count beyond (or below) the layouts. Each is said
// as information, never as a warning (the soak fails on those), and the run starts.

#include <gtest/gtest.h>

#include "economy/prefsManager.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"
#include "world/LevelManager.h"

namespace rollway::test {
namespace {

struct StoredChoice {
    const char* name;
    const char* env;          // "selected_env"; nullptr: none stored
    std::int32_t levels;      // "Levels"
    const char* said;
    int levelIndex;           // -1: the last layout
};

TEST(StartChoices, AreSaidAsInformationAndTheRunStarts) {
    Log::setEcho(false);
    const StoredChoice rows[] = {
        {"NoEnvironment", nullptr, 1, "platform: no environment chosen yet; rolling in city", 0},
        {"AnUnknownEnvironment", "atlantis", 1, "platform: the chosen environment 'atlantis' is unknown; rolling in city", 0},
        {"MoreLevelsThanLayouts", "snow", 99, "LevelManager: level 99 has no layout; showing the last", -1},
        {"ALevelBelowOne", "snow", -5, "LevelManager: level -5 has no layout", 0},
    };
    for (const StoredChoice& row : rows) {
        TestWorld world({}, ROLLWAY_ASSET_DIR);
        Engine& e = world.engine();
        if (row.env) e.prefs().setString("selected_env", row.env);
        e.prefs().setInt("Levels", row.levels);
        e.prefs().setInt("tutorialDone", 1);
        std::size_t from = Log::history().size();
        ASSERT_TRUE(e.loadSceneNow(2)) << e.lastLoadError();
        world.frames(2);
        EXPECT_TRUE(Log::containsSince(row.said, from)) << row.name;
        for (std::size_t i = std::max(from, Log::history().first()); i < Log::history().size(); ++i)
            EXPECT_NE(Log::history()[i].rfind("warning:", 0), 0u) << row.name << ": " << Log::history()[i];
        LevelManager* levels = e.findAll<LevelManager>().at(0);
        int last = int(levels->levels.size()) - 1;
        EXPECT_EQ(levels->levelIndex, row.levelIndex < 0 ? last : row.levelIndex) << row.name;
    }
}

}  // namespace
}  // namespace rollway::test
