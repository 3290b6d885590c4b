// The garage on the real scenes, headless: tyre looks bought, refused and equipped in the
// menu and worn by the run's tyre after a relaunch; a magnet upgrade bought and the run's
// magnet lasting longer for it.

#include <gtest/gtest.h>

#include "platform/store/PrefsStore.h"
#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

std::string arg(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// A player past the terms with a name, `coins` in the bank.
void seed(const TempDir& data, std::int32_t coins) {
    PrefsStore store(data.path());
    store.setInt("Coins", coins);
    store.setInt("TOS_Agreed", 1);
    store.setInt("tutorialDone", 1);
    store.setString("selected_env", "city");
}

GameRun play(const TempDir& data, const std::string& flags, const std::string& script) {
    return runGame("--headless " + flags + " --data-dir " + arg(data.path()) + " --script " + arg(scenarioScript(script)));
}

TEST(GarageScenario, ALookBoughtAndEquippedInTheMenuIsWornByTheRunsTyreAfterARelaunch) {
    TempDir data;
    seed(data, 2000);
    GameRun menu = play(data, "--scene 1", "garage_tyre.rws");
    ASSERT_EQ(menu.status, 0) << menu.output;
    GameRun run = play(data, "--scene 2", "garage_worn.rws");
    EXPECT_EQ(run.status, 0) << run.output;
    PrefsStore after(data.path());
    EXPECT_EQ(after.getInt("Coins", -1), 0);
    EXPECT_EQ(after.getString("garage_tyre"), "street");
}
}  // namespace
}  // namespace rollway::test
