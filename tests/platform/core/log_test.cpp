// The log's history: bounded however long the game runs, and the texts a script waits for
// answered from their index, even once their line has been let go.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

namespace rollway::test {
namespace {

// Log is static, so its lines outlive a single test. SetUp empties the history before each one,
// which lets the tests count line numbers from 0; filler then writes lines whose text carries
// their own number, so a kept line can be checked against its index.
class LogHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clearHistory();
    }
    static void filler(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) Log::info("frame line " + std::to_string(i));
    }
};

// size() counts the lines written, not the lines kept, and h[i] takes that overall number. With
// historyLines + 100 lines written, numbers 0 to 99 have gone and first() is 100; one warning more
// pushes out number 100 as well.
TEST_F(LogHistoryTest, KeepsTheLastLinesAndNumbersEveryLineWritten) {
    filler(Log::historyLines + 100);
    const LogHistory& h = Log::history();
    EXPECT_EQ(h.size(), Log::historyLines + 100);
    EXPECT_EQ(h.first(), 100u);
    EXPECT_EQ(std::size_t(std::distance(h.begin(), h.end())), Log::historyLines);
    EXPECT_EQ(h[100], "frame line 100");
    EXPECT_EQ(h.back(), "frame line " + std::to_string(Log::historyLines + 99));
    Log::warning("low battery");
    EXPECT_EQ(h.back(), "warning: low battery");
    EXPECT_EQ(h.first(), 101u);
}

TEST_F(LogHistoryTest, AWatchedTextIsFoundLongAfterItsLineWasLetGo) {
    Log::watch("level_started_snow");
    // size() is the number the next line will get, so a mark taken here includes the analytics
    // line, and one taken just after it does not.
    std::size_t scriptStart = Log::history().size();
    Log::info("Analytics: level_started_snow");
    std::size_t afterIt = Log::history().size();
    // Three times the capacity pushes the analytics line out, so a search of the kept lines could
    // no longer find it.
    filler(3 * Log::historyLines);
    EXPECT_TRUE(Log::containsSince("level_started_snow", scriptStart));
    EXPECT_FALSE(Log::containsSince("level_started_snow", afterIt));
    // A text nobody watched is looked for among the kept lines only.
    EXPECT_FALSE(Log::containsSince("Analytics: level_started", scriptStart));
    EXPECT_TRUE(Log::containsSince("frame line " + std::to_string(3 * Log::historyLines - 1), scriptStart));
}

TEST_F(LogHistoryTest, WatchingLateFindsTheKeptLinesAndTwiceIsOnce) {
    Log::info("platform destroyed");
    std::size_t later = Log::history().size();
    // The line is already written when the watch begins, so the watch has to take in the kept
    // lines too; the second call must change nothing.
    Log::watch("platform destroyed");
    Log::watch("platform destroyed");
    EXPECT_TRUE(Log::containsSince("platform destroyed", 0));
    EXPECT_FALSE(Log::containsSince("platform destroyed", later));
    // This line gets number later, and it counts because the text may stand anywhere within a
    // line.
    Log::info("platform destroyed again");
    EXPECT_TRUE(Log::containsSince("platform destroyed", later));
}

TEST_F(LogHistoryTest, ClearingStartsTheNumberingAgainForWatchedTextsToo) {
    Log::watch("revived");
    Log::info("tyre revived");
    Log::clearHistory();
    EXPECT_EQ(Log::history().size(), 0u);
    EXPECT_TRUE(Log::history().empty());
    EXPECT_FALSE(Log::containsSince("revived", 0));
    Log::info("tyre revived");
    EXPECT_TRUE(Log::containsSince("revived", 0));
}

}  // namespace
}  // namespace rollway::test
