// Interstitial pacing: what a new player is spared, the session's first run, the gap of play
// between two, and the counts kept in the store across sessions.

#include <gtest/gtest.h>

#include <ostream>

#include "platform/ads/AdPacing.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Replays runs and seconds of play into AdPacing and compares its verdict under the default
// AdPacingRules. The table drives one parameterised test, always in the order runs, play, perhaps
// a show, then more play. The other tests work through the store: two let a first store and pacing
// go out of scope before opening a second pair on the same folder, and the last plants values
// before the pacing is built.
struct DueCase {
    const char* name;
    int runs;              // runs this session (the install's only one)
    double play;           // seconds of play
    double shownAt;        // play seconds at a shown interstitial; < 0: none
    double after;          // seconds of play after it
    bool due;
};
// GoogleTest finds this overload by argument-dependent lookup, so a failure prints the case's name
// instead of the struct's raw bytes.
void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }

class PacingRules : public ::testing::TestWithParam<DueCase> {};

TEST_P(PacingRules, AnInterstitialIsDueOnlyWhenEveryRuleAllows) {
    const DueCase& c = GetParam();
    PrefsStore store{std::filesystem::path()};
    AdPacing pacing(store);
    for (int i = 0; i < c.runs; ++i) pacing.runStarted();
    // In a row with a show, shownAt is the play before it and the play column goes unread, hence
    // its 0.
    pacing.played(c.shownAt >= 0 ? c.shownAt : c.play);
    if (c.shownAt >= 0) {
        pacing.interstitialShown();
        pacing.played(c.after);
    }
    EXPECT_EQ(pacing.interstitialDue(AdPacingRules{}), c.due);
}

// The limits are inclusive: 3 runs with 300 s is due, and so is 180 s after a show, while 179.9 s
// is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PacingRules,
    ::testing::Values(DueCase{"FreshInstall", 0, 0, -1, 0, false},
                      DueCase{"ThreeRunsButFourMinutes", 3, 240, -1, 0, false},
                      DueCase{"TwoRunsButTenMinutes", 2, 600, -1, 0, false},
                      DueCase{"ThreeRunsAndFiveMinutes", 3, 300, -1, 0, true},
                      DueCase{"JustShown", 5, 0, 400, 0, false},
                      DueCase{"TwoMinutesFiftyNineAfter", 5, 0, 400, 179.9, false},
                      DueCase{"ThreeMinutesAfter", 5, 0, 400, 180, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdPacing, TheCountsOutlastTheSessionButTheSessionsFirstRunIsSparedAgain) {
    TempDir data;
    {
        PrefsStore store(data.path());
        AdPacing pacing(store);
        for (int i = 0; i < 4; ++i) pacing.runStarted();
        pacing.played(320.4);
        ASSERT_TRUE(pacing.interstitialDue(AdPacingRules{}));
        pacing.interstitialShown();
    }
    PrefsStore store(data.path());
    AdPacing pacing(store);
    EXPECT_EQ(pacing.runs(), 4);
    EXPECT_EQ(pacing.sessionRuns(), 0);
    EXPECT_DOUBLE_EQ(pacing.playSeconds(), 320);
    // Play is now 620 s, about 300 s past the show, so only the session's missing run can still
    // refuse.
    pacing.played(300);
    EXPECT_FALSE(pacing.interstitialDue(AdPacingRules{})) << "before this session's first run";
    pacing.runStarted();
    EXPECT_TRUE(pacing.interstitialDue(AdPacingRules{}));
}

TEST(AdPacing, ALastShowStoredInWholeSecondsNeverShortensTheGap) {
    TempDir data;
    {
        PrefsStore store(data.path());
        AdPacing pacing(store);
        for (int i = 0; i < 3; ++i) pacing.runStarted();
        pacing.played(300.7);
        pacing.interstitialShown();
        pacing.played(170);
    }
    PrefsStore store(data.path());
    AdPacing pacing(store);
    pacing.runStarted();
    // If 470.7 s of play is kept as 470, the total here is 480.2. A show at 300.7 kept as 300
    // would give a gap of 180.2 and pass too soon; kept as 301 it gives 179.2, and one more second
    // makes 180.2.
    pacing.played(10.2);   // 180.2 s of play after the last show, whole seconds stored
    EXPECT_FALSE(pacing.interstitialDue(AdPacingRules{}));
    pacing.played(1);
    EXPECT_TRUE(pacing.interstitialDue(AdPacingRules{}));
}

TEST(AdPacing, NegativeCountsInTheStoreReadAsNone) {
    PrefsStore store{std::filesystem::path()};
    store.setInt("AdRuns", -7);
    store.setInt("AdPlaySeconds", -100);
    // Taken as it stands, this would hold interstitials back until 5180 s of play. Limited to the
    // play so far, 0, it leaves a gap of 300 s below.
    store.setInt("AdLastInterstitial", 5000);
    AdPacing pacing(store);
    EXPECT_EQ(pacing.runs(), 0);
    EXPECT_DOUBLE_EQ(pacing.playSeconds(), 0);
    for (int i = 0; i < 3; ++i) pacing.runStarted();
    pacing.played(300);
    EXPECT_TRUE(pacing.interstitialDue(AdPacingRules{})) << "a last show beyond the play so far is taken as now at most";
}

}  // namespace
}  // namespace rollway::test
