// How a run feels on the real game scene, headless: a parked mouse does not stall the
// tyre, a run started straight in the game keeps the stored best, every environment keeps
// its sky for the whole run.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/store/PrefsStore.h"
#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

std::string arg(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

std::string tail(const std::string& output) { return output.substr(output.size() > 2500 ? output.size() - 2500 : 0); }

// Every value printed for EXPR ("EXPR = value" lines), in order.
std::vector<std::string> printed(const std::string& output, const std::string& expr) {
    std::vector<std::string> values;
    std::istringstream lines(output);
    const std::string head = expr + " = ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0) values.push_back(line.substr(head.size()));
    return values;
}

TEST(FeelScenario, AMouseParkedOnThePauseButtonDoesNotStopTheScore) {
    TempDir data;
    GameRun run = runGame("--headless --scene 2 --env city --seed 3 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("parked_pointer.rws")));
    EXPECT_EQ(run.status, 0) << tail(run.output);
}

TEST(FeelScenario, StraightIntoARunTheStoredBestIsKept) {
    TempDir data;
    {
        PrefsStore store(data.path());
        store.setInt("HighScore", 5000);
    }
    GameRun run = runGame("--headless --scene 2 --env snow --seed 2 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("scene2_best.rws")));
    EXPECT_EQ(run.status, 0) << tail(run.output);
    PrefsStore after(data.path());
    EXPECT_EQ(after.getInt("HighScore", 0), 5000);
}

TEST(FeelScenario, TheDesertKeepsItsSkyFogAndLightForTheWholeRun) {
    TempDir data;
    GameRun run = runGame("--headless --scene 2 --autoplay --env desert --seed 1 --data-dir " + arg(data.path()) +
                          " --script " + arg(scenarioScript("desert_sky.rws")));
    ASSERT_EQ(run.status, 0) << tail(run.output);
    EXPECT_EQ(run.output.find("revive function"), std::string::npos) << "the bot's first run ended before 60 s";
    for (const char* field : {"skyColour", "fogColour", "ambient", "lightColour"}) {
        auto seen = printed(run.output, std::string("lighting:") + field);
        ASSERT_EQ(seen.size(), 2u) << field;
        EXPECT_EQ(seen[0], seen[1]) << field << " at 10 s and at 60 s";
    }
    // Not the sky drawn when no environment lights the scene.
    EXPECT_NE(printed(run.output, "lighting:skyColour")[0], "#5c9ef2ff");
}

}  // namespace
}  // namespace rollway::test
