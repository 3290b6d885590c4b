// The seven-day reward calendar: the wait, the countdown, the order of the days, the new
// cycle after day 7, and what a bad store or a clock set back does to it.

#include <ostream>

#include "economy/RewardsFixture.h"
#include "platform/core/Log.h"

namespace rollway::test {
namespace {

constexpr std::uint64_t msTicks = 10'000;   // one millisecond of the local clock
constexpr double oneDay = 86'400;

using DailyRewards = RewardsFixture;

// --- the wait ----------------------------------------------------------------------------------

struct WaitCase {
    const char* name;
    WaitFlags set;
    float msToWait;
    WaitFlags after;   // the choice clears the flags it did not choose, TenSeconds aside
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitChoice : public RewardsFixture, public ::testing::WithParamInterface<WaitCase> {};

// The claim starts the wait, and the two clock steps land one second either side of its end: for
// the ten-second wait at 9 s and then 11 s. Each step needs a frame before the checks, because the
// calendar takes in the new time in a frame.
TEST_P(WaitChoice, FirstMatchWinsAndTheRewardIsReadyOnlyOnceItHasPassed) {
    const WaitCase& c = GetParam();
    launch(c.set);
    EXPECT_EQ(rewards->waitMilliseconds(), c.msToWait);
    EXPECT_EQ(rewards->oneDay, c.after.oneDay);
    EXPECT_EQ(rewards->oneHour, c.after.oneHour);
    EXPECT_EQ(rewards->oneMinute, c.after.oneMinute);
    EXPECT_EQ(rewards->TenSeconds, c.after.TenSeconds);

    claim(1);
    clock(c.msToWait / 1000.0 - 1);
    world.frames(1);
    EXPECT_EQ(claimable(), ".......") << "a second before the wait ends";
    EXPECT_FALSE(badge.activeSelf());
    clock(2);
    world.frames(1);
    EXPECT_EQ(claimable(), ".2.....") << "a second after";
    EXPECT_TRUE(badge.activeSelf());
}

// Priority runs from the day down to the minute, and ten seconds is what remains. A longer wait
// that wins clears `TenSeconds` as well, while the fallback leaves that flag as it found it, true
// or false.
INSTANTIATE_TEST_SUITE_P(
    Flags, WaitChoice,
    ::testing::Values(
        WaitCase{"OneDay", {true, false, false, false}, 86'400'000, {true, false, false, false}},
        WaitCase{"AllFourSetOneDayWins", {true, true, true, true}, 86'400'000, {true, false, false, false}},
        WaitCase{"OneHourBeatsTheMinute", {false, true, true, true}, 3'600'000, {false, true, false, false}},
        WaitCase{"OneMinute", {false, false, true, true}, 60'000, {false, false, true, false}},
        WaitCase{"TenSecondsSetIsTheFallback", {false, false, false, true}, 10'000, {false, false, false, true}},
        WaitCase{"NoneSetIsTenSeconds", {false, false, false, false}, 10'000, {false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the countdown -----------------------------------------------------------------------------

TEST(Countdown, TextsOfSecondsLeft) {
    // Hours and minutes are cut down but seconds are rounded, and a round-up is not carried over.
    // So 59.7 gives "60s" and not a new minute, and 3725.6 splits into 1 h, 2 min and 5.6 s, shown
    // as 06. The trailing space is part of the text.
    struct Case { float seconds; const char* text; };
    for (Case c : {Case{86'400, "24h: 00m: 00s "}, Case{3725.6f, "1h: 02m: 06s "}, Case{59.7f, "0h: 00m: 60s "},
                   Case{59.4f, "0h: 00m: 59s "}, Case{3599.5f, "0h: 59m: 60s "}, Case{600, "0h: 10m: 00s "},
                   Case{0, "0h: 00m: 00s "}, Case{36'061, "10h: 01m: 01s "}})
        EXPECT_EQ(dailyRewardManager::countdownText(c.seconds), c.text) << c.seconds;
}

// A 32-bit float near 86,400,000 can hold only multiples of 8, and that shifts where the day's
// text changes. With 4 ms gone the remainder 86,399,996 rounds back to the full 86,400,000, while
// 5 ms gives 86,399,992, which reads "23h: 59m: 60s ". At 1,500 ms the remainder becomes
// 86,398,496, so 58.496 s shows as 58. The hour's wait is small enough for whole milliseconds to
// stay exact.
TEST(Countdown, TheWindowAfterAClaimIn32BitFloat) {
    // Milliseconds since the claim (plus a part of a millisecond, which does not count).
    struct Case { float msToWait; std::uint64_t ms; const char* text; };
    const std::uint64_t claim = 639'000'000'000'000'000;
    for (Case c : {Case{86'400'000, 0, "24h: 00m: 00s "}, Case{86'400'000, 4, "24h: 00m: 00s "},
                   Case{86'400'000, 5, "23h: 59m: 60s "}, Case{86'400'000, 250, "23h: 59m: 60s "},
                   Case{86'400'000, 500, "23h: 59m: 60s "}, Case{86'400'000, 501, "23h: 59m: 59s "},
                   Case{86'400'000, 1499, "23h: 59m: 59s "}, Case{86'400'000, 1500, "23h: 59m: 58s "},
                   Case{3'600'000, 0, "1h: 00m: 00s "}, Case{3'600'000, 1, "0h: 59m: 60s "},
                   Case{3'600'000, 500, "0h: 59m: 60s "}, Case{3'600'000, 501, "0h: 59m: 59s "}}) {
        // Adds 9,999 ticks, just short of a whole millisecond. They have to be dropped before the
        // subtraction, or the hour's wait would lose its "1h: 00m: 00s " at 0 ms.
        float left = dailyRewardManager::remainingSeconds(claim + c.ms * msTicks + msTicks - 1, claim, c.msToWait);
        EXPECT_EQ(dailyRewardManager::countdownText(left), c.text) << c.msToWait << " ms wait, " << c.ms << " ms on";
    }
}

// The elapsed time is unsigned, so one tick before the claim comes out as 2^64 - 1 ticks, about
// 1.8e15 ms, far above the 8.64e7 ms to wait. A last claim of 0 gets there without wrapping, with
// 6.39e13 ms.
TEST(Countdown, AClockBeforeTheLastClaimWrapsSoTheWaitHasPassed) {
    const std::uint64_t claim = 639'000'000'000'000'000;
    EXPECT_LT(dailyRewardManager::remainingSeconds(claim - 1, claim, 86'400'000), 0);
    EXPECT_LT(dailyRewardManager::remainingSeconds(claim, 0, 86'400'000), 0) << "no claim yet";
    EXPECT_GT(dailyRewardManager::remainingSeconds(claim, claim, 86'400'000), 0);
}

TEST_F(DailyRewards, BothLabelsCountDownAfterAClaim) {
    launch();
    claim(1, false);
    // Lies inside the stretch from 5 to 500 ms after a claim that reads "60s", with room left for
    // the time the test itself takes.
    clock(0.1);
    world.frames(1);
    EXPECT_EQ(timer->text, "23h: 59m: 60s ");
    EXPECT_EQ(timer2->text, "23h: 59m: 60s ");
    clock(3600);
    world.frames(1);
    EXPECT_EQ(timer->text, "22h: 59m: 60s ");
    EXPECT_FALSE(badge.activeSelf());
    EXPECT_FALSE(glow.activeSelf());
}

// --- the days in order ----------------------------------------------------------------------------

TEST_F(DailyRewards, FirstStartShowsTheReadySignsAndOnlyDayOneIsClaimable) {
    launch();
    EXPECT_TRUE(badge.activeSelf());
    EXPECT_TRUE(glow.activeSelf());
    EXPECT_EQ(timer->text, "Claim Reward!");
    EXPECT_EQ(timer2->text, "scene text") << "the second label shows countdowns only";
    EXPECT_EQ(claimable(), "1......");
    EXPECT_EQ(picture(1), "available");
    for (int d = 2; d <= 6; ++d) EXPECT_EQ(picture(d), "pre") << d;
    EXPECT_EQ(picture(7), "pre7");
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(store().printed("day" + std::to_string(d) + "RewardClaimed"), "0") << d;
    EXPECT_FALSE(store().hasKey("LastRewardOpen"));
    EXPECT_FALSE(rewards->claimedRewardPopupPanel.activeSelf());
}

TEST_F(DailyRewards, ClaimingDayOnePaysIntoTheWalletAndTheLabelAndOpensThePopup) {
    prefsManager::coins = 0;
    launch();
    // Set after `launch`, which resets the coins to 0; 35 and the 20 for day 1 make 55.
    prefsManager::coins = 35;
    std::uint64_t before = now();
    claim(1, false);
    EXPECT_EQ(prefsManager::coins, 55);
    EXPECT_EQ(PrefsStore(data.path()).getInt("Coins"), 55) << "stored and flushed";
    EXPECT_EQ(coinLabel->text, "55");
    EXPECT_EQ(amount->text, "20");
    EXPECT_TRUE(rewards->claimedRewardPopupPanel.activeSelf());
    EXPECT_TRUE(rewards->popupOpen());
    EXPECT_EQ(picture(1), "claimed");
    EXPECT_EQ(claimable(), ".......");
    EXPECT_EQ(store().getInt("day1RewardClaimed"), 1);
    std::uint64_t stored = std::stoull(store().getString("LastRewardOpen"));
    // The times must run in this order: `before`, the claim time in memory, the stored one, now.
    // The stored time may be later than the one in memory, so the two are not compared for
    // equality.
    EXPECT_GE(rewards->lastClaimTicks(), before);
    EXPECT_GE(stored, rewards->lastClaimTicks());
    EXPECT_LE(stored, now());
}

TEST_F(DailyRewards, EveryDayPaysItsAmountAndACycleMakes670) {
    launch();
    const int coins[] = {20, 40, 60, 80, 100, 120, 250};
    for (int d = 1; d <= 7; ++d) {
        if (d > 1) {
            // One second past the wait, so day `d` is ready in the next frame; day 1 needs no
            // step, as nothing has been claimed yet.
            clock(oneDay + 1);
            world.frames(1);
        }
        int before = prefsManager::coins;
        claim(d);
        EXPECT_EQ(prefsManager::coins - before, coins[d - 1]) << "day " << d;
        EXPECT_EQ(amount->text, std::to_string(coins[d - 1]));
    }
    EXPECT_EQ(prefsManager::coins, 670);
}

TEST_F(DailyRewards, AReadyDayBlocksTheLaterOnesHoweverLongItWaits) {
    // Cleared before `launch`, because day 1 is announced in its first frame; the three later
    // frames must not announce it again.
    Log::clearHistory();
    launch();
    clock(5 * oneDay);
    world.frames(3);
    EXPECT_EQ(claimable(), "1......");
    EXPECT_EQ(picture(2), "pre");
    int announced = 0;
    for (const std::string& line : Log::history()) announced += line.find("day 1 is ready to claim") != std::string::npos;
    EXPECT_EQ(announced, 1) << "a claimable day is made claimable once";
}

TEST_F(DailyRewards, SeveralWaitsPassingYieldOnlyTheNextDay) {
    launch();
    claim(1);
    // Four waits fit into this time, but they are not saved up: day 2 opens alone, and claiming it
    // sets the last claim to now, so day 3 needs a full wait of its own.
    clock(4 * oneDay);
    world.frames(3);
    EXPECT_EQ(claimable(), ".2.....");
    EXPECT_EQ(picture(3), "pre");
    claim(2);
    world.frames(2);
    EXPECT_EQ(claimable(), ".......") << "the wait starts again at the claim";
    EXPECT_FALSE(badge.activeSelf());
}

TEST_F(DailyRewards, AClaimedDayPaysNothingTheSecondTime) {
    launch();
    claim(1);
    int coins = prefsManager::coins;
    std::string last = store().getString("LastRewardOpen");
    // A claimed day's button is off, so the test turns it on by hand. The claimed state, not the
    // button, has to stop the payment, and the hook also turns the button off again.
    buttons[0]->interactable = true;   // a stray second tap of the same button
    rewards->day1ClaimButton();
    EXPECT_EQ(prefsManager::coins, coins);
    EXPECT_EQ(store().getString("LastRewardOpen"), last);
    EXPECT_FALSE(rewards->popupOpen());
    EXPECT_FALSE(buttons[0]->interactable);
}

TEST_F(DailyRewards, ClaimsAndTheirPicturesSurviveARelaunch) {
    launch();
    claim(1);
    clock(oneDay + 1);
    world.frames(1);
    claim(2);
    // The scene is rebuilt with its pictures at "pre" or "pre7" and its buttons off, so "claimed"
    // can only come from the stored flags. The clock keeps its offset, so day 3 still waits out
    // the time since day 2's claim.
    relaunch();
    EXPECT_EQ(picture(1), "claimed");
    EXPECT_EQ(picture(2), "claimed");
    EXPECT_EQ(picture(3), "pre");
    EXPECT_EQ(claimable(), ".......");
    clock(oneDay + 1);
    world.frames(1);
    EXPECT_EQ(claimable(), "..3....");
}

TEST_F(DailyRewards, AClaimWithoutAMenuStillPays) {
    launch({}, false);
    claim(1);
    EXPECT_EQ(prefsManager::coins, 20);
}

// --- a new cycle -------------------------------------------------------------------------------------

TEST_F(DailyRewards, ClosingThePopupOfDaySevenStartsANewCycle) {
    storeClaims(6);
    launch();
    EXPECT_EQ(claimable(), "......7");
    EXPECT_EQ(picture(7), "available7");
    claim(7, false);
    EXPECT_EQ(picture(7), "claimed7");
    EXPECT_EQ(store().getInt("day7RewardClaimed"), 1) << "until the popup closes";
    // Kept to show that the reset clears the seven flags but not the claim time; if that were
    // cleared too, day 1 would be ready at once instead of after a full wait.
    std::uint64_t lastClaim = rewards->lastClaimTicks();
    rewards->active_popupClaimedRewardPanel();
    EXPECT_FALSE(rewards->claimedRewardPopupPanel.activeSelf());
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(store().printed("day" + std::to_string(d) + "RewardClaimed"), "0") << d;
        EXPECT_FALSE(rewards->claimed(d)) << d;
        EXPECT_EQ(picture(d), d < 7 ? "pre" : "pre7") << d;
    }
    EXPECT_EQ(rewards->lastClaimTicks(), lastClaim);
    world.frames(1);
    EXPECT_EQ(claimable(), ".......") << "day 1 waits a full wait after day 7";
    clock(oneDay + 1);
    world.frames(1);
    EXPECT_EQ(claimable(), "1......");
}

TEST_F(DailyRewards, ClosingThePopupOfAnotherDayChangesNothingElse) {
    launch();
    claim(1, false);
    rewards->active_popupClaimedRewardPanel();
    EXPECT_FALSE(rewards->claimedRewardPopupPanel.activeSelf());
    EXPECT_TRUE(rewards->claimed(1));
    EXPECT_EQ(store().getInt("day1RewardClaimed"), 1);
    EXPECT_EQ(picture(1), "claimed");
    rewards->active_popupClaimedRewardPanel();
    EXPECT_TRUE(rewards->claimedRewardPopupPanel.activeSelf()) << "the toggle opens it again";
}

TEST_F(DailyRewards, SevenStoredClaimsStartANewCycleAtStartUp) {
    // The game ended while the popup of day 7 was open.
    struct Case { const char* name; double claimedAgo; const char* claimable; };
    for (Case c : {Case{"the wait has passed", 2 * oneDay, "1......"}, Case{"the wait goes on", 60, "......."}}) {
        relaunch();
        storeClaims(7);
        // Seconds times 1e7 gives ticks: 60 s ago is 600,000,000 ticks before now, well inside the
        // day's wait, while two days ago is past it.
        store().setString("LastRewardOpen", std::to_string(now() - std::uint64_t(c.claimedAgo * 1e7)));
        Log::clearHistory();
        relaunch();
        EXPECT_TRUE(Log::containsSince("a new cycle begins", 0)) << c.name;
        for (int d = 1; d <= 7; ++d) {
            EXPECT_EQ(store().printed("day" + std::to_string(d) + "RewardClaimed"), "0") << c.name << ", day " << d;
            bool ready = c.claimable[d - 1] != '.';
            EXPECT_EQ(picture(d), ready ? "available" : d < 7 ? "pre" : "pre7") << c.name << ", day " << d;
        }
        EXPECT_EQ(claimable(), std::string(c.claimable)) << c.name;
        EXPECT_EQ(badge.activeSelf(), c.claimable[0] == '1') << c.name;
    }
}

// --- a bad store, a clock set back --------------------------------------------------------------

TEST(StoredLastClaim, OnlyUnsignedDecimalDigitsWithin64BitsParse) {
    // 18446744073709551615 is the largest 64-bit value, and one more has to fail instead of
    // wrapping to 0. Leading zeros are accepted, but signs and spaces around the digits are not.
    struct Case { const char* text; bool parses; std::uint64_t value; };
    for (Case c : {Case{"0", true, 0}, Case{"639338071419209537", true, 639338071419209537ull},
                   Case{"18446744073709551615", true, 18446744073709551615ull}, Case{"007", true, 7},
                   Case{"", false, 0}, Case{"abc", false, 0}, Case{"-5", false, 0}, Case{"+5", false, 0},
                   Case{" 12", false, 0}, Case{"12 ", false, 0}, Case{"12.5", false, 0}, Case{"1e5", false, 0},
                   Case{"0x10", false, 0}, Case{"18446744073709551616", false, 0}}) {
        auto parsed = dailyRewardManager::parseTicks(c.text);
        EXPECT_EQ(parsed.has_value(), c.parses) << "'" << c.text << "'";
        if (parsed) {
            EXPECT_EQ(*parsed, c.value) << c.text;
        }
    }
}

// A value that cannot be read becomes 0, the same as no claim, so the wait has passed and day 3
// follows the two stored claims. The twenty nines are all digits but exceed 64 bits.
TEST_F(DailyRewards, AStoredLastClaimThatIsNoTickCountReadsAsNoClaim) {
    for (const char* bad : {"", "yesterday", "-42", "12:30", "99999999999999999999"}) {
        relaunch();
        storeClaims(2);
        store().setString("LastRewardOpen", bad);
        Log::clearHistory();
        relaunch();
        EXPECT_TRUE(Log::containsSince("stored LastRewardOpen '" + std::string(bad) + "' is not a tick count", 0)) << bad;
        EXPECT_EQ(rewards->lastClaimTicks(), 0u) << bad;
        EXPECT_EQ(claimable(), "..3....") << bad;
        EXPECT_TRUE(badge.activeSelf()) << bad;
    }
}

TEST_F(DailyRewards, AStoredLastClaimOfTheWrongTypeReadsAsNoClaim) {
    storeClaims(1);
    // 12345 would parse as text, so it is the stored type that makes it fail.
    store().setInt("LastRewardOpen", 12345);
    Log::clearHistory();
    relaunch();
    EXPECT_TRUE(Log::containsSince("is not a tick count", 0));
    EXPECT_EQ(claimable(), ".2.....");
}

TEST_F(DailyRewards, AGoodStoredLastClaimLoadsWithoutALogLine) {
    storeClaims(1);
    // Multiplying before dividing keeps the tenths in integer arithmetic: 3,600.2 s. That leaves
    // 82,799.8 s, whose last 59.8 s round to 60; at exactly an hour the text would be "23h: 00m:
    // 00s " instead.
    std::uint64_t at = now() - 36'002 * LocalClock::ticksPerSecond / 10;   // an hour and 0.2 s ago
    store().setString("LastRewardOpen", std::to_string(at));
    Log::clearHistory();
    relaunch();
    EXPECT_FALSE(Log::containsSince("LastRewardOpen", 0));
    EXPECT_EQ(rewards->lastClaimTicks(), at);
    EXPECT_EQ(claimable(), ".......");
    EXPECT_EQ(timer->text, "22h: 59m: 60s ");
}

TEST_F(DailyRewards, AClockSetBackBeforeTheLastClaimMakesTheRewardReadyAtOnce) {
    launch();
    claim(1);
    world.frames(1);
    EXPECT_FALSE(badge.activeSelf());
    // Now lies about a minute before the claim; the unsigned difference wraps to a huge elapsed
    // time, so day 2 opens at once.
    clock(-60);
    world.frames(1);
    EXPECT_TRUE(badge.activeSelf());
    EXPECT_EQ(timer->text, "Claim Reward!");
    EXPECT_EQ(claimable(), ".2.....");
}

TEST_F(DailyRewards, WhileAReadyRewardWaitsTheSecondLabelKeepsTheLastCountdown) {
    launch();
    claim(1);
    clock(oneDay - 30);
    world.frames(1);
    std::string last = timer2->text;
    // Compares only the first nine characters, the hours and minutes, since about 30 s are left
    // and the exact second may vary.
    EXPECT_EQ(last.substr(0, 9), "0h: 00m: ");
    clock(60);
    world.frames(2);
    EXPECT_EQ(timer->text, "Claim Reward!");
    EXPECT_EQ(timer2->text, last);
}

}  // namespace
}  // namespace rollway::test
