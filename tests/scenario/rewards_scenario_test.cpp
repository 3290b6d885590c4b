// The daily rewards panel and its controller as the scene module builds them (a rig menu
// scene written by tools/scenegen/rig_rewards.py), played headless: a first week, a
// clock set back, a day not yet ready, a week whose last popup was never closed, and the
// clock script command's answers to bad arguments.

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

#include "platform/store/PrefsStore.h"

#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Plays the game headless by script on a temporary data folder and judges it from outside, by exit
// status, printed output and the preferences left on disk. A script that runs through ends with 0,
// a step that cannot be done gives 1 and a badly written command gives 2. The data folder is the
// only state that passes from one game to the next, so tests that span two starts hand the same
// folder to both. Days pass through the script's clock command, not by waiting.
std::string arg(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Runs scene 1 from the rig's assets instead of the shipped ones. The rig folder is found relative
// to the scenario folder, so the working directory does not matter.
GameRun runRig(const std::filesystem::path& data, const std::filesystem::path& script) {
    return runGame("--headless --scene 1 --assets " + arg(std::filesystem::path(ROLLWAY_SCENARIO_DIR) / ".." / "rig" / "rewards") +
                   " --data-dir " + arg(data) + " --script " + arg(script));
}

TEST(RewardsScenario, DayOneOnAFirstStartThenADayLaterDayTwoAndAClockSetBack) {
    TempDir data;
    GameRun run = runRig(data.path(), scenarioScript("rewards_week.rws"));
    EXPECT_EQ(run.status, 0) << run.output;
    // Only the start of the text is matched, so 23h: 59m: 59s passes and the exact second at which
    // the script prints does not matter.
    EXPECT_NE(run.output.find("dailyRewardManager.rewardTimer_text = 2"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("dailyRewardManager.rewardTimer2_text = 2"), std::string::npos) << run.output;
}

// A claim on the shipped menu, the game killed straight after it (before any later flush):
// the day's flag reached the disk with its coins, so a day later the next day is the one to
// claim, and day 1 does not pay again.
TEST(RewardsScenario, AClaimKilledBeforeTheNextFlushPaysOnce) {
    Log::setEcho(false);
    TempDir dir;
    auto data = dir.path() / "data";
    // The huge frame count at the end keeps the game running after the claim, so the kill lands on
    // a live game and not on one already closing.
    dir.write("claim.rws",
              "seconds 2\npress mainMenuManager.agreedTerms\npress UiAnimator.hide\nseconds 0.3\n"
              "press mainMenuManager.dailyRewardsPanel\nseconds 0.3\npress dailyRewardManager.day1ClaimButton\n"
              "print prefs:Coins\nframes 10000000\n");
    {
        GameProcess game({"--headless", "--data-dir", data.string(), "--script", (dir.path() / "claim.rws").string()});
        ASSERT_TRUE(game.waitFor("prefs:Coins = 20", std::chrono::milliseconds(30000)));
        game.signal(SIGKILL);
        // Waits for the killed process to end before its data folder is opened here.
        game.finish(std::chrono::milliseconds(10000));
    }
    {
        // Scoped so that this store is closed before the next game opens the same folder.
        PrefsStore onDisk(data);
        EXPECT_EQ(onDisk.getInt("Coins"), 20);
        EXPECT_EQ(onDisk.getInt("day1RewardClaimed"), 1);
    }
    dir.write("next.rws",
              "seconds 1\nclock +86400\nuntil-log daily rewards: day 2 is ready to claim 100000\n"
              "expect interactable:dailyRewardManager.day1_button == false\n"
              "expect interactable:dailyRewardManager.day2_button == true\n");
    GameRun next = runGame("--headless --data-dir " + arg(data) + " --script " + arg(dir.path() / "next.rws"));
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(PrefsStore(data).getInt("Coins"), 20);
}

TEST(RewardsScenario, TheNextDayCannotBeClaimedBeforeItsWait) {
    TempDir data;
    // 86000 seconds is 400 short of the day's 86400, and five frames add next to nothing. The
    // refused press is the script's seventh line, which the message must name.
    data.write("early.rws", "frames 2\npress mainMenuManager.dailyRewardsPanel\npress dailyRewardManager.day1ClaimButton\n"
                            "press dailyRewardManager.active_popupClaimedRewardPanel\nclock +86000\nframes 5\n"
                            "press dailyRewardManager.day2ClaimButton\n");
    GameRun run = runRig(data.path() / "data", data.path() / "early.rws");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("line 7: press dailyRewardManager.day2ClaimButton: no active, interactable button"),
              std::string::npos) << run.output;
}

TEST(RewardsScenario, AWeekWhosePopupWasNeverClosedStartsANewCycleAtTheNextStart) {
    TempDir data;
    // This run leaves the last popup open; the second start gets the same folder and has to find
    // the finished week in it.
    GameRun week = runRig(data.path(), scenarioScript("rewards_day7_open.rws"));
    ASSERT_EQ(week.status, 0) << week.output;
    GameRun next = runRig(data.path(), scenarioScript("rewards_new_cycle.rws"));
    EXPECT_EQ(next.status, 0) << next.output;
}

struct ClockCase {
    const char* name;
    const char* line;
    const char* message;
};
// Found by GoogleTest through the argument's type, so a failing case is shown by its name instead
// of as raw bytes.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ClockArguments : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockArguments, AreNamedWithTheirLine) {
    TempDir data;
    data.write("clock.rws", std::string("frames 1\n") + GetParam().line + "\n");
    GameRun run = runRig(data.path() / "data", data.path() / "clock.rws");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(std::string("line 2: ") + GetParam().message), std::string::npos) << run.output;
}

// Exponent and BeyondTheCalendar are readable numbers that must still be refused: the latter is
// over twelve thousand years. The names also become test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Script, ClockArguments,
    ::testing::Values(ClockCase{"NoSign", "clock 60", "clock +SECONDS or clock -SECONDS"},
                      ClockCase{"NoNumber", "clock +", "clock +SECONDS or clock -SECONDS"},
                      ClockCase{"NotANumber", "clock +soon", "clock +SECONDS or clock -SECONDS"},
                      ClockCase{"Exponent", "clock +1e5", "clock +SECONDS or clock -SECONDS"},
                      ClockCase{"TwoSigns", "clock +-5", "clock +SECONDS or clock -SECONDS"},
                      ClockCase{"BeyondTheCalendar", "clock +400000000000", "clock +SECONDS or clock -SECONDS"},
                      ClockCase{"TwoArguments", "clock +5 +6", "wrong number of arguments"},
                      ClockCase{"Nothing", "clock", "wrong number of arguments"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RewardsScenario, ShiftsAddUpAndFractionsCount) {
    TempDir data;
    // The first two shifts make 86398.75 seconds, leaving just under 1.25 once a frame has run,
    // shown as 01s. The last 1.25 completes 86400. Had the second shift replaced the first, about
    // half a day would still be showing.
    data.write("shift.rws", "frames 2\npress mainMenuManager.dailyRewardsPanel\npress dailyRewardManager.day1ClaimButton\n"
                            "press dailyRewardManager.active_popupClaimedRewardPanel\n"
                            "clock +43200\nclock +43198.75\nframes 1\nprint dailyRewardManager.rewardTimer_text\n"
                            "clock +1.25\nuntil-log day 2 is ready to claim 100000\n");
    GameRun run = runRig(data.path() / "data", data.path() / "shift.rws");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("rewardTimer_text = 0h: 00m: 01s"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace rollway::test
