// The analytics events on disk: one JSON line each, in order; a torn last line left by a
// crash is cut off before the next event is added, so no reader meets a partial line; a
// folder that cannot be written is reported and survived.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/ads/AnalyticsLog.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// comparison in the caller and not as an exception.
std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AnalyticsLine, TimeInUtcToTheMillisecondAndTheNameAsAJsonString) {
    struct Case {
        const char* event;
        long long millis;
        const char* line;
    };
    // The raw strings keep their backslashes, so the quote case expects a backslash and a quote
    // where the event name holds a bare quote. 86399999 is one millisecond short of a full day of
    // 86400000, so the date must stay on the first. The byte \xff is never valid UTF-8 and must
    // come out as the replacement character, ef bf bd. That case needs an ordinary string for its
    // hex escapes, and the space after each one ends it, since a following b would be read as
    // another digit.
    const Case cases[] = {
        {"level_started_snow", 0, R"({"time":"1970-01-01T00:00:00.000Z","event":"level_started_snow"})"},
        {"HighScore_0", 1234567890123, R"({"time":"2009-02-13T23:31:30.123Z","event":"HighScore_0"})"},
        {"level_started: night_run", 86399999, R"({"time":"1970-01-01T23:59:59.999Z","event":"level_started: night_run"})"},
        {"quote \" and \\ and\ttab", 1000, R"({"time":"1970-01-01T00:00:01.000Z","event":"quote \" and \\ and\ttab"})"},
        {"snö", 5, R"({"time":"1970-01-01T00:00:00.005Z","event":"snö"})"},
        {"bad \xff byte", 0, "{\"time\":\"1970-01-01T00:00:00.000Z\",\"event\":\"bad \xef\xbf\xbd byte\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnalyticsLog::line(c.event, c.millis), c.line) << c.event;
}

TEST(AnalyticsFile, EventsAreAppendedOneLineEachAcrossLaunches) {
    // The inner scope destroys the first log before the second opens the same folder, which stands
    // in for a restart.
    TempDir data;
    {
        AnalyticsLog log(data.path());
        EXPECT_TRUE(log.append("level_started_city"));
        EXPECT_TRUE(log.append("HighScore_0"));
    }
    AnalyticsLog again(data.path());
    EXPECT_TRUE(again.append("level_Failed_city"));
    std::string text = read(data.path() / "analytics.jsonl");
    std::vector<std::string> events;
    std::size_t lines = 0;
    // The search text is 9 characters long, so at + 9 is where the name starts. The name ends at
    // the next quote, which holds only because no name here contains an escaped one.
    for (std::size_t at = 0; (at = text.find("\"event\":\"", at)) != std::string::npos; at += 9)
        events.push_back(text.substr(at + 9, text.find('"', at + 9) - at - 9));
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(events, (std::vector<std::string>{"level_started_city", "HighScore_0", "level_Failed_city"}));
    EXPECT_EQ(lines, 3u);
    EXPECT_EQ(text.back(), '\n');
}

TEST(AnalyticsFile, ATornLastLineIsCutOffBeforeTheNextEvent) {
    // The newline is a separate ordinary literal, because inside the raw string it would be a
    // backslash and an n.
    const std::string whole = R"({"time":"2026-01-01T00:00:00.000Z","event":"HighScore_0"})" "\n";
    struct Case {
        const char* what;
        std::string before;
        std::string kept;
    };
    // What is kept runs up to and including the last newline, or is empty if there is none. The
    // 10000 character tail puts that newline far from the end of the file, and the last case
    // checks that a complete line is not cut.
    const std::vector<Case> cases = {
        {"a whole line, then a torn one", whole + R"({"time":"2026-01-0)", whole},
        {"only a torn line", R"({"time":"20)", ""},
        {"a long torn tail", whole + whole + std::string(10000, 'x'), whole + whole},
        {"nothing torn", whole, whole},
    };
    for (const Case& c : cases) {
        TempDir data;
        data.write("analytics.jsonl", c.before);
        AnalyticsLog log(data.path());
        ASSERT_TRUE(log.append("level_started_snow")) << c.what;
        std::string text = read(data.path() / "analytics.jsonl");
        // This must stop the case on failure: if the text were shorter than the kept part, the
        // substr below would throw.
        ASSERT_EQ(text.substr(0, c.kept.size()), c.kept) << c.what;
        std::string added = text.substr(c.kept.size());
        EXPECT_EQ(added.find("{\"time\":\""), 0u) << c.what << ": " << added;
        EXPECT_NE(added.find(R"("event":"level_started_snow"})" "\n"), std::string::npos) << c.what << ": " << added;
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << c.what;
    }
}

TEST(AnalyticsFile, NoFolderKeepsNothingAndAnUnwritableOneIsReportedOnce) {
    // The braces matter: with round brackets this would declare a function instead of a log.
    AnalyticsLog none{std::filesystem::path()};
    EXPECT_FALSE(none.append("HighScore_0"));

    TempDir data;
    data.write("blocker", "a file where the data folder should be");
    // The count below covers the whole history, so reports from before this point have to go
    // first.
    Log::clearHistory();
    // The path names a regular file, so no file can be opened beneath it. Both appends must fail,
    // but only one of them may write a report.
    AnalyticsLog blocked(data.path() / "blocker");
    EXPECT_FALSE(blocked.append("HighScore_0"));
    EXPECT_FALSE(blocked.append("HighScore_1"));
    int reports = 0;
    for (const std::string& line : Log::history()) reports += line.find("cannot be opened") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace rollway::test
