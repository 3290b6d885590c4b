// The real menu scene, headless: a first start and the next, the catalogue from PLAY to a
// run in the chosen environment, a locked entry, a score unlock from a run to the next
// menu, the daily rewards from the menu's button, and the network dropping and coming back.

#include <gtest/gtest.h>

#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

std::string arg(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

GameRun play(const TempDir& data, const std::string& script, const std::string& flags = "") {
    return runGame("--headless " + flags + " --data-dir " + arg(data.path()) + " --script " +
                   arg(scenarioScript(script)));
}

TEST(MenuScenario, AFirstStartShowsTheTermsThenTheNameEntryAndTheNextStartTheTermsAgain) {
    TempDir data;
    GameRun first = play(data, "first_start.rws");
    ASSERT_EQ(first.status, 0) << first.output;
    GameRun next = play(data, "next_start.rws");
    EXPECT_EQ(next.status, 0) << next.output;
}

TEST(MenuScenario, PlayOpensTheCatalogueAndSnowSelectedStartsARunInTheSnowAndIsRemembered) {
    TempDir data;
    GameRun run = play(data, "catalogue.rws");
    ASSERT_EQ(run.status, 0) << run.output;
    // Both lines, as the catalogue writes them.
    EXPECT_NE(run.output.find("selected_env :snow\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("selected_item_index is = 2\n"), std::string::npos) << run.output;
    GameRun again = play(data, "catalogue_again.rws");
    EXPECT_EQ(again.status, 0) << again.output;
}

TEST(MenuScenario, ALockedEntryShowsItsScoreAndCannotStartARun) {
    TempDir data;
    GameRun run = play(data, "locked.rws");
    EXPECT_EQ(run.status, 0) << run.output;
    TempDir other;
    GameRun press = play(other, "locked_press.rws");
    EXPECT_EQ(press.status, 1) << press.output;
    EXPECT_NE(press.output.find("press EnviornmentSelection.SelectOrBuyItem: no active, interactable button"),
              std::string::npos)
        << press.output;
}

TEST(MenuScenario, ARunPastTheJungleScoreShowsTheCongratulationsAndTheNextMenuOffersJungle) {
    TempDir data;
    GameRun run = play(data, "unlock.rws", "--seed 3 --autoplay-until 1600");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(MenuScenario, AFirstStartsDayOneIsClaimableIntoTheBankAndADayLaterDayTwo) {
    TempDir data;
    GameRun run = play(data, "rewards_menu.rws");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(MenuScenario, TheCataloguePagesWithASwipeAcrossItsPictureByMouseAndByFinger) {
    TempDir data;
    GameRun run = play(data, "catalogue_swipe.rws");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(MenuScenario, TheClaimRewardPillClaimsTheReadyDayAndTakesNoTapWhileCountingDown) {
    TempDir data;
    GameRun run = play(data, "rewards_pill.rws");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(MenuScenario, OfflineTheLeaderboardIsDisabledUntilTheReloadWithTheNetworkBack) {
    TempDir data;
    GameRun run = play(data, "network.rws");
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
}  // namespace rollway::test
