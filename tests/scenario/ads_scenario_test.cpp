// The house ads and the analytics events on the real scenes, headless: the revive by video
// after a crash, the level-started event of a snow run on disk, the interstitial of a retry
// (and none once it is unloaded), and how the runner answers the `ad` commands.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <vector>

#include "platform/store/PrefsStore.h"
#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Single quotes keep spaces and shell characters in the path from splitting the argument list; the
// path itself must hold no single quote, which would end the quoting early.
std::string arg(const std::filesystem::path& p) { return "'" + p.string() + "'"; }
// Failure messages show only the last 2000 characters; a shorter output comes back whole, since
// the start is then 0.
std::string tail(const std::string& s) { return s.substr(s.size() > 2000 ? s.size() - 2000 : 0); }

// The values a script printed for `expr`, in order.
std::vector<long> printed(const std::string& output, const std::string& expr) {
    std::vector<long> out;
    // The key is looked for anywhere in the output, not just at the start of a line, so an
    // expression whose name merely ends in `expr` would be picked up too.
    std::string key = expr + " = ";
    // std::stol stops at the first character that is not part of the number, so "prefs:Coins =
    // 250" followed by more lines gives 250; with no number after the key it throws.
    for (auto at = output.find(key); at != std::string::npos; at = output.find(key, at + 1))
        out.push_back(std::stol(output.substr(at + key.size())));
    return out;
}

class VideoRevive : public ::testing::TestWithParam<const char*> {};

TEST_P(VideoRevive, AWatchedVideoRevivesTheTyreWithNoCoinsTakenAndTheRunGoesOn) {
    TempDir data;
    GameRun run = runGame(std::string("--headless --scene 2 --seed 1 --env ") + GetParam() + " --data-dir " +
                          arg(data.path()) + " --script " + arg(scenarioScript("revive_video.rws")));
    ASSERT_EQ(run.status, 0) << tail(run.output);
    std::vector<long> coins = printed(run.output, "prefs:Coins"), score = printed(run.output, "gameManager.score");
    // Exactly two prints are needed, and the test must stop here otherwise, because both entries
    // are indexed below.
    ASSERT_EQ(coins.size(), 2u) << tail(run.output);
    // With an empty purse the equality below would prove nothing, as 0 stays 0 whatever a revive
    // costs.
    EXPECT_GT(coins[0], 0);
    EXPECT_EQ(coins[1], coins[0]) << "a revive by video is free";
    ASSERT_EQ(score.size(), 2u) << tail(run.output);
    // Strictly more than 60 points: from 100 before, 160 fails and 161 passes.
    EXPECT_GT(score[1], score[0] + 60) << "the revived tyre rolls on and counts";
    // One video revived, once; the early-closed one revived nothing.
    std::size_t first = run.output.find("RewardedVideo Finished");
    // Must stop the test: npos + 1 wraps to 0, so the search below would again find nothing and
    // pass without any video finishing.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(run.output.find("RewardedVideo Finished", first + 1), std::string::npos) << tail(run.output);
}

INSTANTIATE_TEST_SUITE_P(Environments, VideoRevive, ::testing::Values("city", "desert", "snow", "jungle", "train"));

TEST(AdsScenario, SelectingSnowWritesLevelStartedSnowToTheAnalyticsFile) {
    TempDir data;
    GameRun run = runGame("--headless --seed 1 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("analytics_snow.rws")));
    ASSERT_EQ(run.status, 0) << tail(run.output);
    // The splash's wrapper lived on: the menu's and the game's copies initialised nothing.
    EXPECT_EQ(run.output.find("House ads: already initialised"), std::string::npos);
    std::ifstream in(data.path() / "analytics.jsonl");
    ASSERT_TRUE(in) << "no analytics.jsonl in the data folder";
    // regex_match needs the whole line to fit: these two keys in this order, a UTC time with
    // milliseconds, and nothing after the brace.
    const std::regex whole(R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","event":"[^"]*"\})");
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        // The name starts 9 characters past the find, the length of "event":" with its quotes; the
        // 11 taken off the length are those 9 and the closing quote and brace. In a 64-character
        // line with the key at 35, the name starts at 44 and is 18 long.
        events.push_back(line.substr(line.find("\"event\":\"") + 9, line.size() - line.find("\"event\":\"") - 11));
    }
    // Comparing the whole list also fails on a repeated event or one from another scene.
    EXPECT_EQ(events, std::vector<std::string>{"level_started_snow"});
}

// One video revive a run, on every environment's real scene.
class OneVideoRevive : public ::testing::TestWithParam<const char*> {};

TEST_P(OneVideoRevive, ASecondVideoReviveInARunIsRefusedCoinsStillReviveAndANewRunOffersItAgain) {
    TempDir data;
    {
        PrefsStore store(data.path());
        store.setInt("Coins", 5000);
        ASSERT_TRUE(store.flush());
    }
    GameRun run = runGame(std::string("--headless --scene 2 --seed 1 --env ") + GetParam() + " --data-dir " +
                          arg(data.path()) + " --script " + arg(scenarioScript("revive_video_once.rws")));
    EXPECT_EQ(run.status, 0) << tail(run.output);
}

INSTANTIATE_TEST_SUITE_P(Environments, OneVideoRevive, ::testing::Values("city", "desert", "snow", "jungle", "train"));

class RetryInterstitial : public ::testing::TestWithParam<const char*> {};

TEST_P(RetryInterstitial, ARetryShowsALoadedInterstitialAndNoneOnceItIsUnloaded) {
    TempDir data;
    {
        // A player past the quiet start: three runs and ten minutes played.
        PrefsStore store(data.path());
        store.setInt("AdRuns", 3);
        store.setInt("AdPlaySeconds", 600);
        ASSERT_TRUE(store.flush());
    }
    GameRun run = runGame(std::string("--headless --scene 2 --seed 1 --env ") + GetParam() + " --data-dir " +
                          arg(data.path()) + " --script " + arg(scenarioScript("retry_interstitial.rws")));
    EXPECT_EQ(run.status, 0) << tail(run.output);
}

INSTANTIATE_TEST_SUITE_P(Environments, RetryInterstitial, ::testing::Values("city", "snow", "train"));

// A fresh install from the menu: nothing in the first three runs, the fourth after five
// minutes of play brings one, and the next comes three minutes of play later at the soonest.
TEST(AdsScenario, AFreshInstallsInterstitialsWaitForFiveMinutesAndThreeRunsThenComeThreeMinutesApart) {
    TempDir data;
    GameRun run = runGame("--headless --seed 2 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("ad_pacing.rws")));
    ASSERT_EQ(run.status, 0) << tail(run.output);
    // Printed before every retry and after each interstitial shown.
    std::vector<long> play = printed(run.output, "ad:play");
    std::vector<long> shownAt;
    for (std::size_t at = run.output.find("Interstitial shown"); at != std::string::npos;
         at = run.output.find("Interstitial shown", at + 1)) {
        auto p = run.output.find("ad:play = ", at);
        ASSERT_NE(p, std::string::npos);
        shownAt.push_back(std::stol(run.output.substr(p + 10)));
    }
    ASSERT_EQ(shownAt.size(), 2u) << tail(run.output);
    EXPECT_GE(shownAt[0], 300);
    EXPECT_GE(shownAt[1] - shownAt[0], 180);
    EXPECT_LT(play.front(), 60) << "the first run ends well inside five minutes";
}

// In the cases below status 2 goes with a malformed command, 1 with a well-formed line that could
// not be carried out, and 0 with a script that ran through.
struct AdCommandCase {
    const char* name;
    const char* script;
    int status;
    const char* message;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const AdCommandCase& c, std::ostream* os) { *os << c.name; }

class AdCommands : public ::testing::TestWithParam<AdCommandCase> {};

TEST_P(AdCommands, AnswerWithTheRightStatusAndLine) {
    TempDir data;
    data.write("case.rws", GetParam().script);
    // The game gets its own subfolder, apart from the script. No --scene is given, so the run
    // starts in the splash, which the last case's timing relies on.
    GameRun run = runGame("--headless --data-dir " + arg(data.path() / "data") + " --script " + arg(data.path() / "case.rws"));
    EXPECT_EQ(run.status, GetParam().status) << run.output;
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, AdCommands,
    ::testing::Values(
        AdCommandCase{"NoVerb", "frames 1\nad\n", 2, "line 2: wrong number of arguments"},
        AdCommandCase{"UnknownVerb", "ad explode\n", 2, "line 1: ad finish, ad close, ad fail KIND or ad unload KIND"},
        AdCommandCase{"UnknownKind", "ad fail video\n", 2, "line 1: ad fail banner, interstitial or rewarded"},
        AdCommandCase{"KindMissing", "ad unload\n", 2, "line 1: ad finish, ad close"},
        AdCommandCase{"NothingToFinish", "frames 1\nad finish\n", 1, "line 2: ad finish: no rewarded video is on show"},
        AdCommandCase{"NothingToClose", "frames 1\nad close\n", 1, "line 2: ad close: no interstitial or rewarded video"},
        AdCommandCase{"UnknownExpression", "print ad:everything\n", 1, "unknown ad expression"},
        // In the splash the service has just started: nothing is loaded yet, a second later all
        // is, though a fresh install's interstitial is not due and reads as not loaded.
        AdCommandCase{"LoadedAfterASecond",
                      "frames 1\nexpect ad:loaded:rewarded == false\nseconds 1.1\nexpect ad:loaded:interstitial == false\n"
                      "expect ad:loaded:rewarded == true\nexpect ad:loaded:banner == true\nexpect ad:banner == none\n"
                      "ad unload banner\nprint ad:loaded:banner\n",
                      0, "ad:loaded:banner = false"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollway::test
