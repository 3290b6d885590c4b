// The real game scene, headless: a run by script, the tutorial remembered, the bot rolling
// in each environment, the height award and the revive's blast. And one look through a
// real window at a run in progress.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <stb/stb_image.h>

#include "platform/render/Headful.h"
#include "platform/store/PrefsStore.h"
#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Starts the game straight in the run scene, mostly headless and with a fixed seed, and lets a
// script or the bot play it. For most tests the script holds the expectations and the test only
// checks that the game ended with 0; the bot test counts log lines instead, and the window test
// measures pixels of a screenshot. Each test has its own temporary data folder, and coins a run
// needs are put there before the game starts.
std::string arg(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Both games share one data folder, which is how the second can know that the tutorial was done.
// The first must succeed, or the second would prove nothing.
TEST(RunScenario, TutorialTapLanesScoreAndPauseThenTheTutorialIsRemembered) {
    TempDir data;
    GameRun run = runGame("--headless --scene 2 --env city --seed 5 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("run.rws")));
    ASSERT_EQ(run.status, 0) << run.output;
    GameRun again = runGame("--headless --scene 2 --env city --data-dir " + arg(data.path()) + " --script " +
                            arg(scenarioScript("tutorial_done.rws")));
    EXPECT_EQ(again.status, 0) << again.output;
}

TEST(RunScenario, AFingerSwipeChangesExactlyOneLane) {
    TempDir data;
    GameRun run = runGame("--headless --scene 2 --env city --seed 5 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("touch.rws")));
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(RunScenario, AKeyDrivenCylinderRollsAlongBoxesAndItsSpeedPrints) {
    TempDir data;
    GameRun run = runGame("--headless --scene 2 --assets " + arg(std::filesystem::path(ROLLWAY_SCENARIO_DIR) / ".." / "rig") +
                          " --data-dir " + arg(data.path()) + " --script " + arg(scenarioScript("rolling_rig.rws")));
    EXPECT_EQ(run.status, 0) << run.output;
    // Looks only for the printed expression; the speed itself is not compared here.
    EXPECT_NE(run.output.find("KeyForce.speed = "), std::string::npos) << run.output;
}

TEST(RunScenario, ATyreRevivedWithCoinsThroughTheButtonKeepsItsLane) {
    TempDir data;
    // The store is a temporary that ends with this statement, so the coins are on disk before the
    // game opens the folder.
    PrefsStore(data.path()).setInt("Coins", 5000);   // flushed as it closes
    GameRun run = runGame("--headless --scene 2 --env city --seed 1 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("revive.rws")));
    // Shows the last 2000 characters, where a failing script stops. The size test matters: for 500
    // characters the unsigned subtraction would wrap round and substr would throw.
    EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
}

class BotRolls : public ::testing::TestWithParam<const char*> {};

// Platforms passed (recycle triggers crossed) before the first crash or flat battery, in
// up to two minutes of play.
int platformsBeforeFirstStop(const std::string& env, int seed) {
    TempDir data;
    // 7200 frames are two minutes at 60 a second. The exit status is not looked at afterwards,
    // since only the platforms counted matter.
    data.write("stop.rws", "until-log revive function 7200\n");
    GameRun run = runGame("--headless --scene 2 --autoplay --env " + env + " --seed " + std::to_string(seed) +
                          " --data-dir " + arg(data.path() / "data") + " --script " + arg(data.path() / "stop.rws"));
    int recycled = 0;
    for (std::size_t at = run.output.find("platform destroyer triggered"); at != std::string::npos;
         at = run.output.find("platform destroyer triggered", at + 1))
        ++recycled;
    return recycled;
}

// One bad seed in five is allowed, as the bot may meet a layout it cannot pass.
TEST_P(BotRolls, PastTenPlatformsWithoutAStopInFourSeedsOfFive) {
    int good = 0;
    std::string seen;
    for (int seed = 1; seed <= 5; ++seed) {
        int n = platformsBeforeFirstStop(GetParam(), seed);
        seen += " " + std::to_string(n);
        // The comparison adds 1 or 0: counts of 12, 3, 15, 10 and 11 give 4, which is just enough.
        good += n >= 10;
    }
    EXPECT_GE(good, 4) << "platforms per seed:" << seen;
}

class CrashAndRetry : public ::testing::TestWithParam<const char*> {};

TEST_P(CrashAndRetry, CoinsThenAnObstacleThenTheRevivePanelGameOverAndANewRun) {
    TempDir data;
    GameRun run = runGame(std::string("--headless --scene 2 --seed 1 --env ") + GetParam() + " --data-dir " +
                          arg(data.path()) + " --script " + arg(scenarioScript("crash.rws")));
    EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Environments, CrashAndRetry, ::testing::Values("city", "desert", "snow", "jungle", "train"));

TEST(RunScenario, ARevivesBlastIsOverInHalfASecond) {
    TempDir data;
    {
        // The inner block closes the store, and so writes the coins, before the game reads them.
        PrefsStore store(data.path());
        store.setInt("Coins", 1000);
    }
    GameRun run = runGame("--headless --scene 2 --env city --seed 1 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("blast.rws")));
    EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
}

class HeightAward : public ::testing::TestWithParam<const char*> {};

TEST_P(HeightAward, TheLabelShowsTheAwardWhenTheBotLandsFromAJump) {
    TempDir data;
    GameRun run = runGame(std::string("--headless --scene 2 --autoplay --seed 1 --env ") + GetParam() + " --data-dir " +
                          arg(data.path()) + " --script " + arg(scenarioScript("height_award.rws")));
    EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Environments, HeightAward, ::testing::Values("city", "desert", "snow", "jungle", "train"));

// Five environments with five seeds each make 25 games, each with a fresh data folder.
INSTANTIATE_TEST_SUITE_P(Environments, BotRolls, ::testing::Values("city", "desert", "snow", "jungle", "train"));

TEST(RunScenario, AWindowShowsTheTyreOnTheTrackWithTheHud) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    auto png = dir.path() / "run.png";
    // Needs a real window, as a picture is taken from it. 360 frames give the bot six seconds at
    // 60 a second to get the run going.
    std::string command = headful::xvfbRun() + "'" + std::string(ROLLWAY_BINARY) +
                          "' --scene 2 --env desert --seed 2 --autoplay --frames 360 --window 540x960 --data-dir " +
                          arg(dir.path() / "data") + " --screenshot " + arg(png) + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int w = 0, h = 0, n = 0;
    // The final 3 asks for RGB whatever the file holds, which the pixel arithmetic below relies
    // on; n receives the file's own channel count.
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Rows follow each other from the top, three bytes a pixel: at width 540, pixel (2, 1) starts
    // at byte 3 * (540 + 2) = 1626.
    auto at = [&](int x, int y) { return pixels + 3 * (y * w + x); };
    // The tyre: dark rubber in the lower middle of the picture.
    int dark = 0;
    // At 540x960 this covers rows 528 to 767 and columns 216 to 323, which is 25920 pixels; a
    // little over one in a hundred has to be dark.
    for (int y = h * 55 / 100; y < h * 80 / 100; ++y)
        for (int x = w * 40 / 100; x < w * 60 / 100; ++x) {
            unsigned char* p = at(x, y);
            if (p[0] < 50 && p[1] < 50 && p[2] < 60) ++dark;
        }
    EXPECT_GT(dark, 300);
    // The HUD: white score text near the top centre.
    int white = 0;
    // Rows 20 to 89 of the middle third, columns 180 to 359, are 12600 pixels. The text fills few
    // of them, hence the low bound of 100.
    for (int y = 20; y < 90; ++y)
        for (int x = w / 3; x < 2 * w / 3; ++x) {
            unsigned char* p = at(x, y);
            if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++white;
        }
    EXPECT_GT(white, 100);
    stbi_image_free(pixels);
}

}  // namespace
}  // namespace rollway::test
