// What the game sounds like on the real scenes, headless: the sounds of a run, the music
// of the menu and the game, and effects switched off in the settings panel across a
// restart. The menu scenarios need the main menu's catalogue and settings panel and wait
// (skipped, with the reason) while the menu scene has neither.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Plays the real game headless through scripts and judges it by its exit status and, for levels
// and pitch, by the "EXPR = value" lines in its output. Each test works in a temporary folder of
// its own, so no stored setting reaches another test. Where a setting must outlast a restart, two
// runs share one data folder and the second starts only if the first passed. Paths reach the shell
// in single quotes, so they may hold spaces but not a single quote.
std::string arg(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Whether the real menu scene carries every one of these texts (controls, classes).
bool menuHas(std::initializer_list<const char*> texts) {
    // A file that cannot be opened leaves the text empty, so the searches fail and the caller
    // skips its test.
    std::ifstream in(std::filesystem::path(ROLLWAY_ASSET_DIR) / "scenes" / "menu.json");
    std::stringstream menu;
    menu << in.rdbuf();
    for (const char* t : texts)
        if (menu.str().find(t) == std::string::npos) return false;
    return true;
}

TEST(AudioScenario, ARunCollectsCoinsToTheirSoundAndACrashStopsTheMusicAndVibrates) {
    TempDir data;
    GameRun run = runGame("--headless --scene 2 --env city --seed 5 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("game_sounds.rws")));
    EXPECT_EQ(run.status, 0) << run.output;
}

// Every value printed for EXPR ("EXPR = value" lines), as numbers, in order.
std::vector<double> printedNumbers(const std::string& output, const std::string& expr) {
    std::vector<double> values;
    std::istringstream lines(output);
    const std::string head = expr + " = ";
    // rfind from position 0 matches only at the start of a line, so an EXPR quoted inside a longer
    // message is not counted. "volume:rolling = 0.5" leaves "0.5" for stod, which throws when no
    // number is there.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0) values.push_back(std::stod(line.substr(head.size())));
    return values;
}

TEST(AudioScenario, EveryMoveHasItsSoundAndTheRollingFollowsTheSpeed) {
    TempDir data;
    GameRun run = runGame("--headless --scene 2 --env city --seed 5 --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("move_sounds.rws")));
    // Shows the last 2500 characters at most: output of 3000 starts at 500. The size test keeps
    // the unsigned subtraction from wrapping on shorter output.
    ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 2500 ? run.output.size() - 2500 : 0);
    std::vector<double> pitch = printedNumbers(run.output, "pitch:rolling"), volume = printedNumbers(run.output, "volume:rolling");
    // Both sizes are asserted before indexing, since a missing line would put pitch[1] past the
    // end. The slower moment has to be printed first.
    ASSERT_EQ(pitch.size(), 2u);
    ASSERT_EQ(volume.size(), 2u);
    EXPECT_GT(pitch[1], pitch[0] + 0.05) << "faster rolls higher";
    EXPECT_GT(volume[1], volume[0] + 0.05) << "and louder";
}

// The parameter is the environment's name, passed on to --env.
class LandingThud : public ::testing::TestWithParam<const char*> {};

TEST_P(LandingThud, EachLandingFromTheAirThudsAtALevelSetByItsFall) {
    TempDir data;
    GameRun run = runGame(std::string("--headless --scene 2 --autoplay --seed 1 --env ") + GetParam() + " --data-dir " +
                          arg(data.path()) + " --script " + arg(scenarioScript("landing_thud.rws")));
    ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 2500 ? run.output.size() - 2500 : 0);
    std::vector<double> volume = printedNumbers(run.output, "volume:landingThud");
    ASSERT_EQ(volume.size(), 3u);
    for (double v : volume) {
        EXPECT_GE(v, 0.25);
        EXPECT_LE(v, 1.0);
    }
    // Fails only when all three levels are equal: 0.4, 0.4, 0.7 passes.
    EXPECT_FALSE(volume[0] == volume[1] && volume[1] == volume[2]) << "three falls, one level";
}

INSTANTIATE_TEST_SUITE_P(Environments, LandingThud, ::testing::Values("city", "desert", "snow", "jungle", "train"));

TEST(AudioScenario, TheSettingsPanelAsTheLevelBuilderMakesItFlipsAndKeepsEachSetting) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "the level builder needs python3";
    TempDir preview;
    // The builder writes its scenes into the temporary folder, and the game is then started on
    // those instead of the real assets.
    std::string build = "python3 '" + std::string(ROLLWAY_SOURCE_DIR) + "/tools/scenegen/settings.py' --preview " +
                        arg(preview.path() / "assets");
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    // Ends in "--script " so that each run adds its own script; the shared data folder is what
    // carries the settings from the first run to the second.
    std::string common = "--headless --scene 1 --assets " + arg(preview.path() / "assets") + " --data-dir " +
                         arg(preview.path() / "data") + " --script ";
    GameRun first = runGame(common + arg(scenarioScript("settings_panel.rws")));
    ASSERT_EQ(first.status, 0) << first.output;
    GameRun again = runGame(common + arg(scenarioScript("settings_panel_again.rws")));
    EXPECT_EQ(again.status, 0) << again.output;
}

TEST(AudioScenario, TheMenuPlaysItsMusicAndChoosingAnEnvironmentBringsTheGameMusic) {
    if (!menuHas({"uiClickSound.tapToStart_Sound", "EnviornmentSelection.SelectOrBuyItem"}))
        GTEST_SKIP() << "needs the main menu's environment catalogue";
    TempDir data;
    GameRun run = runGame("--headless --data-dir " + arg(data.path()) + " --script " + arg(scenarioScript("menu_music.rws")));
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(AudioScenario, EffectsSwitchedOffInTheSettingsSilenceTheNextPickUpAndStayOffAfterARestart) {
    if (!menuHas({"soundSettingManager", "mainMenuManager.settingsPanel", "EnviornmentSelection.SelectOrBuyItem"}))
        GTEST_SKIP() << "needs the main menu's settings panel and catalogue";
    TempDir data;
    // Asserted below, because the second run means nothing unless this one has switched the
    // effects off.
    GameRun first = runGame("--headless --seed 5 --data-dir " + arg(data.path()) + " --script " +
                            arg(scenarioScript("effects_off.rws")));
    ASSERT_EQ(first.status, 0) << first.output;
    GameRun again = runGame("--headless --data-dir " + arg(data.path()) + " --script " +
                            arg(scenarioScript("effects_off_again.rws")));
    EXPECT_EQ(again.status, 0) << again.output;
}

}  // namespace
}  // namespace rollway::test
