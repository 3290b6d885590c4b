// The shared counters and the flag helpers.

#include "flow/FlowFixture.h"

namespace rollway::test {
namespace {

using Counters = FlowFixture;

// SetUp has already started the manager on an empty store, so this also shows that the default
// level stays in memory and no Levels key is written for it.
TEST_F(Counters, FirstLaunchLoadsCoinsZeroAndLevelOne) {
    EXPECT_EQ(prefsManager::coins, 0);
    EXPECT_EQ(prefsManager::level, 1);
    EXPECT_FALSE(store().hasKey("Levels"));
}

TEST_F(Counters, UpdateCoinsWritesThroughAndFlushes) {
    prefsManager::coins = 250;
    prefsManager::UpdateCoins();
    EXPECT_EQ(prefsManager::coins, store().getInt("Coins"));
    // A second store opened on the same path reads what is on disk, so this fails if UpdateCoins
    // sets the value without flushing it.
    EXPECT_EQ(PrefsStore(data.path()).getInt("Coins"), 250);
}

TEST_F(Counters, ResetLevelsMakesBothOne) {
    prefsManager::level = 6;
    prefsManager::UpdateLevels();
    prefsManager::resetLevels();
    EXPECT_EQ(prefsManager::level, 1);
    EXPECT_EQ(PrefsStore(data.path()).getInt("Levels"), 1);
}

TEST_F(Counters, StoredCountersLoadOnTheNextLaunch) {
    prefsManager::coins = 1200;
    prefsManager::UpdateCoins();
    prefsManager::level = 3;
    prefsManager::UpdateLevels();
    // The counters are static and outlive the relaunch. Without putting them back, 1200 and 3
    // would still be in memory and the checks would pass with nothing loaded.
    prefsManager::coins = 0;
    prefsManager::level = 1;
    world.relaunch();
    // Loading is done by a prefsManager as it starts, so the new launch needs its own one and a
    // frame to start it.
    world.engine().createObject("prefs")->add<prefsManager>();
    world.frames(1);
    EXPECT_EQ(prefsManager::coins, 1200);
    EXPECT_EQ(prefsManager::level, 3);
}

TEST_F(Counters, BooleansAreOneOrFalse) {
    struct Case { const char* key; int stored; bool present; bool expected; };
    // Only a stored 1 reads as true: 2 is false although it is not zero, and so is the key of day
    // 4, which is never written.
    for (Case c : {Case{"day1RewardClaimed", 1, true, true}, Case{"day2RewardClaimed", 0, true, false},
                   Case{"day3RewardClaimed", 2, true, false}, Case{"day4RewardClaimed", 0, false, false}}) {
        if (c.present) store().setInt(c.key, c.stored);
        EXPECT_EQ(prefsManager::getBool(c.key), c.expected) << c.key;
    }
    prefsManager::setBool("day5RewardClaimed", true);
    EXPECT_EQ(store().getInt("day5RewardClaimed"), 1);
    prefsManager::setBool("day5RewardClaimed", false);
    EXPECT_EQ(store().getInt("day5RewardClaimed"), 0);
}

TEST_F(Counters, CheckIfBoolExistNamesTheKey) {
    store().setInt("tutorialDone", 1);
    EXPECT_EQ(prefsManager::checkIfBoolExist("tutorialDone"), "tutorialDone exist.");
    EXPECT_EQ(prefsManager::checkIfBoolExist("TOS_Agreed"), "TOS_Agreed not exist.");
}

}  // namespace
}  // namespace rollway::test
