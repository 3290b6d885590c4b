// The real game, headless, on fresh data folders: splash to menu to game and back, and
// how the runner answers bad scripts, bad flags and bad files.

#include <gtest/gtest.h>

#include <ostream>

#include <fstream>

#include "platform/store/PrefsStore.h"
#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Runs the game on temporary folders and checks its exit status and what it prints. Status 0 means
// the script or frames played through, 1 that a check, a lookup in the game or a scene file
// failed, and 2 that a flag or script line was not valid as written. Tests that need earlier
// progress either fill the store before the launch or run the game twice on one data folder.
// Messages are matched as parts of the output, so other lines may surround them.
std::string shellArg(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

TEST(FlowScenario, SplashMenuGameMenuOnAFreshDataFolderAndTheBestScoreIsKept) {
    TempDir data;
    GameRun first = runGame("--headless --data-dir " + shellArg(data.path()) + " --script " + shellArg(scenarioScript("flow.rws")));
    EXPECT_EQ(first.status, 0) << first.output;

    // The second script lives in a folder of its own, apart from the data folder the two runs
    // share.
    TempDir scripts;
    // A key that was never stored reads as <absent>, so the first line asks for a best score the
    // first run really saved. The second line sees that a restart begins at scene 0 again.
    scripts.write("again.rws", "expect prefs:HighScore == 0\nexpect scene == 0\n");
    GameRun second = runGame("--headless --data-dir " + shellArg(data.path()) + " --script " + shellArg(scripts.path() / "again.rws"));
    EXPECT_EQ(second.status, 0) << second.output;
}

// What one run leaves behind is not the next run's: its stop's cause and the pause toggled
// on the way out.
TEST(FlowScenario, TheNextRunStartsFreeOfTheLastOnesBatteryAndPause) {
    for (const char* script : {"battery_then_crash.rws", "menu_then_pause.rws"}) {
        // A fresh folder for each script, so the coins and flags left by the first cannot change
        // the second.
        TempDir data;
        {
            // The inner block closes this store before the game opens the same file.
            PrefsStore store(data.path());
            store.setInt("Coins", 5000);
            store.setInt("tutorialDone", 1);
            store.setInt("TOS_Agreed", 1);
            store.setString("selected_env", "city");
        }
        GameRun run = runGame("--headless --scene 2 --data-dir " + shellArg(data.path()) + " --script " +
                              shellArg(scenarioScript(script)));
        EXPECT_EQ(run.status, 0) << script << "\n" << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
    }
}

// One script with the exit status it must give and a text its output must contain.
struct ScriptCase {
    const char* name;
    const char* script;
    int status;
    const char* message;
};
// Names the case in test listings.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }


class ScriptAnswers : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptAnswers, WithTheRightStatusAndLine) {
    TempDir data;
    // The script sits beside the game's data folder, not in it, so the game still starts on a
    // folder without a store.
    data.write("case.rws", GetParam().script);
    GameRun run = runGame("--headless --data-dir " + shellArg(data.path() / "data") + " --script " + shellArg(data.path() / "case.rws"));
    EXPECT_EQ(run.status, GetParam().status) << run.output;
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptAnswers,
    ::testing::Values(
        ScriptCase{"FailedCheck", "frames 1\nexpect scene == 2\n", 1, "line 2: expect scene == 2 failed: saw 0"},
        ScriptCase{"UnknownCommand", "# fine\nfly away\n", 2, "line 2: unknown command 'fly'"},
        ScriptCase{"BadNumber", "frames many\n", 2, "line 1: frames needs a whole number"},
        ScriptCase{"BadOperator", "expect scene ~ 1\n", 2, "line 1: expect EXPR OP VALUE"},
        ScriptCase{"NothingToPress", "press gameManager.tapToStart\n", 1, "line 1: press gameManager.tapToStart: no active, interactable button"},
        ScriptCase{"UnknownClass", "print Nobody.field\n", 1, "no class 'Nobody'"},
        ScriptCase{"LogNeverWritten", "until-log never-said 3\n", 1, "not written within 3 frames"},
        ScriptCase{"PrintAndTextCompare", "print scene\nexpect prefs:selected_env == <absent>\n", 0, "scene = 0"},
        ScriptCase{"NothingToHover", "hover gameManager.tapToStart\n", 1, "line 1: hover gameManager.tapToStart: no active, interactable button"},
        ScriptCase{"HoverNeedsAHook", "hover PauseButton\n", 2, "line 1: hover Class.method"},
        ScriptCase{"UntilHolds", "until 400 scene == 1\nexpect scene == 1\n", 0, ""},
        ScriptCase{"UntilTimesOut", "until 5 scene == 2\n", 1, "line 1: until scene == 2: did not hold within 5 frames: saw 0"},
        ScriptCase{"UntilNeedsACheckAfterItsFrames", "frames 1\nuntil 5 scene ==\n", 2,
                   "line 2: until N EXPR OP VALUE needs a check after its number of frames"},
        ScriptCase{"UntilCannotWaitForTheImpossible", "until 100 Nobody.field == 1\n", 1, "no class 'Nobody'"},
        ScriptCase{"TheDrawnSky", "print lighting:skyColour\nexpect lighting:nothing == 1\n", 1,
                   "SceneLighting has no field 'nothing'"},
        ScriptCase{"SetAFieldThenReadIt", "frames 1\nset gameManager.score 9999990\nprint gameManager.score\n", 0,
                   "gameManager.score = 9999990"},
        ScriptCase{"SetAValueThatDoesNotFit", "frames 1\nset gameManager.score lots\n", 1,
                   "line 2: set gameManager.score lots: expected a whole number, found \"lots\""},
        ScriptCase{"SetAFieldNoClassHas", "set gameManager.nope 1\n", 1, "class gameManager has no field 'nope'"},
        ScriptCase{"SetWithoutAField", "set score 5\n", 2, "line 1: set Class.field VALUE"},
        ScriptCase{"CountObjectsByName", "print count:Title\nexpect count:Nobody == 0\nexpect count:Title == 2\n", 1,
                   "line 3: expect count:Title == 2 failed: saw 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlowScenario, BadFlagsAreNamed) {
    // Each flag is tried alone, so one refusal cannot hide another. The mistakes flag is tried
    // above its range, below it and with a word in place of a number.
    for (const char* args : {"--frames -3", "--seed x", "--window 12", "--scene 7", "--warp", "--autoplay-mistakes 11",
                             "--autoplay-mistakes often", "--autoplay-mistakes -1", "--frame-time 0.0001",
                             "--dump-frames /tmp/frames"}) {
        GameRun run = runGame(std::string("--headless ") + args);
        EXPECT_EQ(run.status, 2) << args;
        // Only the program's prefix is looked for here; the exact wording is left free.
        EXPECT_NE(run.output.find("rollway: "), std::string::npos) << run.output;
    }
}

// Flags that would have the game read for ever, talk to no server, keep the progress in
// memory only or promise a picture it never draws: each refused at once, saying why.
TEST(FlowScenario, FlagsThatCannotBeHonouredAreRefusedWithTheirReason) {
    TempDir dir;
    {
        std::ofstream big(dir.path() / "huge.rwr");
        // 65 << 20 is 68157440, just past the limit of 67108864 (64 << 20) named in the message
        // below.
        big.seekp(std::streamoff(65) << 20);   // a sparse file past any recording's size
        // Seeking alone does not lengthen a file; this one byte does, giving 68157441 bytes. The
        // block then closes the file before the game is pointed at it.
        big.put('\n');
    }
    // args owns its text because some rows are built from the temporary path; says points at
    // literals.
    struct Row {
        std::string args;
        const char* says;
    };
    // The two ports lie on either side of the valid range: 99999 is above 65535 and 0 is below 1.
    const Row rows[] = {
        {"--replay /dev/zero", "cannot be read as a recording (it is not a regular file)"},
        {"--replay " + shellArg(dir.path() / "huge.rwr"), "cannot be read as a recording (it is larger than 67108864 bytes)"},
        {"--server http://127.0.0.1:99999", "names port 99999; a port is from 1 to 65535"},
        {"--server http://127.0.0.1:0", "names port 0; a port is from 1 to 65535"},
        {"--data-dir ''", "--data-dir needs a folder"},
        {"--screenshot " + shellArg(dir.path() / "shot.png"), "--screenshot draws in a window; leave out --headless"},
    };
    for (const Row& row : rows) {
        GameRun run = runGame("--headless " + row.args);
        EXPECT_EQ(run.status, 2) << row.args << "\n" << run.output;
        EXPECT_NE(run.output.find(row.says), std::string::npos) << row.args << "\n" << run.output;
    }
    // The refusal must also leave nothing behind at the path the screenshot was meant for.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
}

TEST(FlowScenario, AMalformedMenuSceneStopsTheGameCleanlyInTheSplash) {
    TempDir assets;
    // The whole asset folder is copied, so that only the menu scene differs and the real assets
    // stay untouched.
    std::filesystem::copy(ROLLWAY_ASSET_DIR, assets.path(), std::filesystem::copy_options::recursive);
    // Valid JSON whose only object is 'Menu', so the reference to 'Nowhere' has nothing to find.
    // The fault is in the content, not the syntax.
    assets.write("scenes/menu.json", R"({"objects": [{"name": "Menu", "behaviours": [{"class": "mainMenuManager", "fields": {"HighScore_text": {"object": "Nowhere"}}}]}]})");
    GameRun run = runGame("--headless --assets " + shellArg(assets.path()) + " --data-dir " + shellArg(assets.path() / "data") + " --frames 200");
    EXPECT_EQ(run.status, 1) << run.output;
    // The message has to lead from the file through object and behaviour down to the field, so
    // that an author can find the entry without a search.
    EXPECT_NE(run.output.find("menu.json: objects[0] 'Menu' > behaviours[0] mainMenuManager > field 'HighScore_text': reference 'Nowhere' resolves to nothing"),
              std::string::npos) << run.output;
}

TEST(FlowScenario, ACorruptStoreIsMovedAsideAndTheGamePlaysOn) {
    TempDir data;
    // The unnamed stream is destroyed at the end of this statement, so the bytes are in the file
    // before the game starts.
    std::ofstream(data.path() / "prefs.db") << "garbage that is not a database";
    GameRun run = runGame("--headless --data-dir " + shellArg(data.path()) + " --script " + shellArg(scenarioScript("flow.rws")));
    // The same script passes on a fresh folder in the first test, so status 0 here shows that the
    // bad store did not hinder the flow.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("warning: preferences store"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace rollway::test
