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
    EXPECT_EQ(after.getString("garage_tyre"), "street");
}
// The bot plays (a seed whose road has no second magnet within 21 s of its first): the
// first magnet it takes is still on `stillOn` seconds later and over within the next second.
GameRun playMagnet(const TempDir& data, const char* seconds, double stillOn, const char* coin2xSeconds) {
    TempDir scripts;
    scripts.write("magnet.rws", std::string("frames 2\n") + "expect AbilityManager.magnetSeconds == " + seconds +
                                    "\nexpect AbilityManager.coin2xSeconds == " + coin2xSeconds +
                                    "\npress uiManager.StartGame\n"
                                    "until 3600 AbilityManager.magnetRunAbility == true\n"
                                    "seconds " + std::to_string(stillOn) + "\n"
                                    "expect AbilityManager.magnetRunAbility == true\n"
                                    "until 60 AbilityManager.magnetRunAbility == false\n");
    return runGame("--headless --scene 2 --seed 2 --autoplay --data-dir " + arg(data.path()) + " --script " +
                   arg(scripts.path() / "magnet.rws"));
}

std::string tail(const std::string& output) { return output.substr(output.size() > 2000 ? output.size() - 2000 : 0); }

TEST(GarageScenario, AMagnetUpgradeBoughtInTheMenuMakesTheNextRunsMagnetLastTwelveAndAHalfSeconds) {
    TempDir data;
    seed(data, 700);
    GameRun menu = play(data, "--scene 1", "garage_magnet.rws");
    ASSERT_EQ(menu.status, 0) << menu.output;
    GameRun run = playMagnet(data, "12.5", 12.0, "10");
    EXPECT_EQ(run.status, 0) << tail(run.output);
}

struct MagnetCase {
    std::int32_t level;     // as stored: a level, or a value the garage never writes
    const char* seconds;    // the magnet's time the run reads
    double stillOn;
};

TEST(GarageScenario, EachStoredMagnetLevelLastsItsTimeInTheRunAndAnUnknownOneTheDefault) {
    const MagnetCase cases[] = {{0, "10", 9.5}, {4, "20", 19.5}, {9, "10", 9.5}, {-1, "10", 9.5}};
    for (const MagnetCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        TempDir data;
        seed(data, 0);
        {
            PrefsStore store(data.path());
            store.setInt("garage_magnet", c.level);
            store.setInt("garage_coin2x", 2);   // double coins at a level of their own
        }
        GameRun run = playMagnet(data, c.seconds, c.stillOn, "15");
        EXPECT_EQ(run.status, 0) << tail(run.output);
    }
}

TEST(MissionScenario, AMissionCompletedInARunPaysIntoTheBankAndTheNextTakesItsPlaceOnThePausePanel) {
    TempDir data;
    GameRun run = runGame("--headless --scene 2 --env city --seed 1 --autoplay --data-dir " + arg(data.path()) +
                          " --script " + arg(scenarioScript("mission_run.rws")));
    ASSERT_EQ(run.status, 0) << tail(run.output);
    EXPECT_NE(run.output.find("missionBoard.lines = 1 of 3: 0/5 ramps ridden\n2 of 3: "), std::string::npos)
        << tail(run.output);
}

TEST(MissionScenario, ARetryStartsTheRunsCoinCountAgainAndTheMissionKeepsTheBestRun) {
    TempDir data;
    GameRun run = runGame("--headless --scene 2 --env city --seed 1 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("mission_retry.rws")));
    EXPECT_EQ(run.status, 0) << tail(run.output);
}

// Three missions done before: the run's score counts two a frame, and the HUD says x2.
TEST(MissionScenario, AMultiplierRaisedBeforeTheRunDoublesItsScoreAndShowsOnTheHud) {
    TempDir data;
    {
        PrefsStore store(data.path());
        store.setInt("mission_done", 3);
    }
    TempDir scripts;
    scripts.write("double.rws",
                  "frames 1\npress uiManager.tutorialDone\npress uiManager.StartGame\n"
                  "expect missionTracker.multiplier == 2\nexpect missionTracker.multiplierLabel == x2\n"
                  "until 600 gameManager.score >= 200\nprint gameManager.score\n");
    GameRun run = runGame("--headless --scene 2 --env city --seed 1 --data-dir " + arg(data.path()) + " --script " +
                          arg(scripts.path() / "double.rws"));
    ASSERT_EQ(run.status, 0) << tail(run.output);
    // Two points a driven frame: the score is even.
    auto at = run.output.find("gameManager.score = ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::stoi(run.output.substr(at + 20)) % 2, 0) << run.output.substr(at, 40);
}

}  // namespace
}  // namespace rollway::test
