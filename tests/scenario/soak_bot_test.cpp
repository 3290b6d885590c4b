// The bot that soak runs play with: it makes a mistake now and then, so runs are lost, and
// it varies its answers, so every way through the game's panels is taken in a few minutes.

#include <gtest/gtest.h>

#include <regex>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

int count(const std::string& output, const std::string& pattern) {
    std::regex re(pattern);
    return int(std::distance(std::sregex_iterator(output.begin(), output.end(), re), std::sregex_iterator()));
}

// Twelve minutes of game from the splash (runs last longer as the pace builds slowly), with
// coins enough for revives in the bank.
TEST(SoakBot, LosesNowAndThenAndTakesEveryWayThroughThePanels) {
    Log::setEcho(false);
    TempDir data;
    {
        PrefsStore store(data.path());
        store.setInt("Coins", 5000);
    }
    GameRun run = runGame("--headless --seed 1 --autoplay vary --autoplay-mistakes 0.2 --frames 43200 --data-dir '" +
                          data.path().string() + "'");
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 2000);
    EXPECT_EQ(run.output.find("warning:"), std::string::npos);
    EXPECT_GE(count(run.output, "autoplay: run \\d+ stopped after"), 6);
    EXPECT_GE(count(run.output, "autoplay: revive by coins\n"), 1);
    EXPECT_GE(count(run.output, "RewardedVideo Finished, amount = 1, by adsManager\n"), 1);
    EXPECT_GE(count(run.output, "autoplay: revive declined\n"), 1);
    EXPECT_GE(count(run.output, "autoplay: run \\d+ over\n"), 1);            // retried
    EXPECT_GE(count(run.output, "autoplay: run \\d+ over; back to the menu\n"), 1);
    EXPECT_GE(count(run.output, "Analytics: level_started_"), 2);          // and off again from the catalogue
}

}  // namespace
}  // namespace rollway::test
