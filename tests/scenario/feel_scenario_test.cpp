// How a run feels on the real game scene, headless: a parked mouse does not stall the
// tyre, a run started straight in the game keeps the stored best, every environment keeps
// its sky for the whole run.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include <stb/stb_image.h>

#include "platform/render/Headful.h"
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

// Physics steps at 50 Hz, frames at 60: the tyre's body is drawn at the blend of its last
// two steps, so in a steady run it moves forward in every frame (without the blend every
// sixth frame stands still, and the whole picture with it).
TEST(FeelScenario, InASteadyRunTheTyreIsDrawnFurtherOnInEveryFrame) {
    TempDir data;
    std::string script = "frames 1\npress uiManager.tutorialDone\npress uiManager.StartGame\nseconds 4\n";
    for (int i = 0; i < 180; ++i) script += "frames 1\nprint pos:Tyre3.rb\n";
    data.write("smooth.rws", script);
    GameRun run = runGame("--headless --scene 2 --env desert --seed 4 --data-dir " + arg(data.path() / "data") +
                          " --script " + arg(data.path() / "smooth.rws"));
    ASSERT_EQ(run.status, 0) << tail(run.output);
    auto drawn = printed(run.output, "pos:Tyre3.rb");
    ASSERT_EQ(drawn.size(), 180u);
    float last = 0;
    int still = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        float x, y, z;
        ASSERT_EQ(std::sscanf(drawn[i].c_str(), "%f %f %f", &x, &y, &z), 3) << drawn[i];
        if (i > 0) {
            EXPECT_GT(z - last, 0.05f) << "frame " << i << " drew the tyre at " << z << " after " << last;
            still += z - last <= 0.0f;
        }
        last = z;
    }
    EXPECT_EQ(still, 0);
}

// The same in a real window: each frame drawn at 60 frames a second (dumped as it is
// presented, the interface left out) shows the world further on than the frame before. The
// scenery beside the road is compared: there the camera's motion changes the picture (the
// wheel turns and the coins spin every frame anyway).
TEST(FeelScenario, AWindowDrawsTheWorldFurtherOnInEveryFrame) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    dir.write("roll.rws", "frames 1\npress uiManager.tutorialDone\npress uiManager.StartGame\nseconds 3\n");
    const int frames = 90;
    std::string command = headful::xvfbRun() + "'" + std::string(ROLLWAY_BINARY) +
                          "' --scene 2 --env desert --seed 3 --window 270x480 --no-ui --frames " + std::to_string(frames) +
                          " --script " + arg(dir.path() / "roll.rws") + " --dump-frames " + arg(dir.path() / "frames") +
                          " --data-dir " + arg(dir.path() / "data") + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The left or the right fifth of the picture, from a quarter of its height to its middle.
    // Either one the same as in the frame before shows the camera standing still (a coin
    // spinning there can only hide that, never feign it).
    auto side = [](const unsigned char* pixels, int w, int h, bool right) {
        std::vector<unsigned char> out;
        for (int y = h / 4; y < h / 2; ++y)
            for (int x = right ? w - w / 5 : 0; x < (right ? w : w / 5); ++x)
                out.insert(out.end(), pixels + 3 * (y * w + x), pixels + 3 * (y * w + x) + 3);
        return out;
    };
    std::vector<unsigned char> previousLeft, previousRight;
    int still = 0, compared = 0;
    for (int i = 1; i <= frames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", i);
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load((dir.path() / "frames" / name).c_str(), &w, &h, &n, 3);
        ASSERT_NE(pixels, nullptr) << name;
        std::vector<unsigned char> left = side(pixels, w, h, false), right = side(pixels, w, h, true);
        stbi_image_free(pixels);
        if (!previousLeft.empty()) {
            ++compared;
            if (left == previousLeft || right == previousRight) {
                ++still;
                ADD_FAILURE() << name << " shows the scenery where the frame before did";
            }
        }
        previousLeft = std::move(left);
        previousRight = std::move(right);
    }
    EXPECT_EQ(compared, frames - 1);
    EXPECT_EQ(still, 0);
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

TEST(FeelScenario, AMagnetDrawsInTheCoinsBesideTheTyreAndTheyAreCollected) {
    for (const char* env : {"city", "desert", "snow", "jungle", "train"}) {
        TempDir data;
        GameRun run = runGame(std::string("--headless --scene 2 --seed 2 --env ") + env + " --data-dir " +
                              arg(data.path()) + " --script " + arg(scenarioScript("magnet_coins.rws")));
        EXPECT_EQ(run.status, 0) << env << ": " << tail(run.output);
    }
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

// A coin revive puts the new tyre just behind the barrier that stopped the run; for the
// grace after it the tyre rolls through obstacles, so it gets past that barrier instead of
// paying 1000 coins to hit it again. Three seeds in every environment.
struct ReviveCase {
    const char* env;
    int seed;
};
void PrintTo(const ReviveCase& c, std::ostream* os) { *os << c.env << " seed " << c.seed; }

class FairRevive : public ::testing::TestWithParam<ReviveCase> {};

TEST_P(FairRevive, TheRevivedTyreRollsThroughTheBarrierThatStoppedTheRun) {
    TempDir data;
    {
        PrefsStore store(data.path());
        store.setInt("Coins", 1000);
    }
    GameRun run = runGame(std::string("--headless --scene 2 --env ") + GetParam().env + " --seed " +
                          std::to_string(GetParam().seed) + " --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("revive_grace.rws")));
    ASSERT_EQ(run.status, 0) << tail(run.output);
    auto stopped = printed(run.output, "uiManager.instantiatePositionZ");
    auto after = printed(run.output, "pos:Tyre3.rb");
    ASSERT_EQ(stopped.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    float x, y, z;
    ASSERT_EQ(std::sscanf(after[0].c_str(), "%f %f %f", &x, &y, &z), 3);
    // Past the deepest obstacle (a train wagon of 9) and a margin, 2.5 s after the revive.
    EXPECT_GT(z, std::stof(stopped[0]) + 12) << "stopped at " << stopped[0] << ", then at " << after[0];
}

INSTANTIATE_TEST_SUITE_P(
    EveryEnvironment, FairRevive,
    ::testing::ValuesIn([] {
        std::vector<ReviveCase> cases;
        for (const char* env : {"city", "desert", "snow", "jungle", "train"})
            for (int seed : {1, 2, 3}) cases.push_back({env, seed});
        return cases;
    }()),
    [](const auto& info) { return std::string(info.param.env) + std::to_string(info.param.seed); });

// After a revive the counter does not read as coins lost: what the stop banked flies off as
// "+N banked" and the counter counts the run's new coins from 0, in every environment.
class BankedCoins : public ::testing::TestWithParam<const char*> {};

TEST_P(BankedCoins, ARevivesBankedCoinsFlyOffAndTheCounterStartsAgain) {
    TempDir data;
    GameRun run = runGame(std::string("--headless --scene 2 --seed 5 --env ") + GetParam() + " --data-dir " +
                          arg(data.path()) + " --script " + arg(scenarioScript("banked_coins.rws")));
    ASSERT_EQ(run.status, 0) << tail(run.output);
    auto banked = printed(run.output, "uiManager.runCoinsBanked"), label = printed(run.output, "uiManager.banked_Text");
    auto coins = printed(run.output, "coinsManager.levelCoins"), counter = printed(run.output, "uiManager.inGameCoins_Text");
    ASSERT_EQ(banked.size(), 1u);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_GT(std::stoi(banked[0]), 0);
    EXPECT_EQ(label[0], "+" + banked[0] + " banked");
    ASSERT_EQ(coins.size(), 1u);
    ASSERT_EQ(counter.size(), 1u);
    EXPECT_EQ(counter[0], coins[0]);
}

INSTANTIATE_TEST_SUITE_P(Environments, BankedCoins, ::testing::Values("city", "desert", "snow", "jungle", "train"));

}  // namespace
}  // namespace rollway::test
