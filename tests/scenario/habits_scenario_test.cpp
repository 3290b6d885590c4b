// A player's habits on the real scenes, headless: Escape and a gamepad in the menu and in
// a run, the run pausing when the window loses focus; and replays: a scripted run recorded
// and played back to the same score, coins and log lines, headless and in a window, and
// recordings that cannot be played refused with a clear message.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <functional>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>

#include "platform/render/Headful.h"
#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

std::string arg(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// A run of the game with its standard output and standard error apart.
struct SplitRun {
    int status = -1;
    std::string out, err;
};

SplitRun runSplit(const std::string& args, const std::filesystem::path& errFile, const std::string& prefix = "") {
    SplitRun run;
    std::string command = prefix + "'" + ROLLWAY_BINARY + "' " + args + " 2>" + arg(errFile);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream err;
    err << std::ifstream(errFile).rdbuf();
    run.err = err.str();
    return run;
}

// The game's log lines: what the run wrote, without the script's own prints ("EXPR = value").
std::vector<std::string> logLines(const std::string& out) {
    static const std::regex print(R"(^[A-Za-z0-9_:.]+ = .*$)");
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!std::regex_match(line, print)) lines.push_back(line);
    return lines;
}

// "N frames; scene S, score X, run coins C, bank B" after "recorded FILE: " or "replayed FILE: ".
std::string summary(const std::string& err, const std::string& verb) {
    std::smatch m;
    static const std::regex line(R"(rollway: (recorded|replayed) [^:]+: ([^\n]+))");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
        if ((*it)[1] == verb) return (*it)[2];
    return "<none>";
}

std::vector<int> printedScores(const std::string& out) {
    std::vector<int> scores;
    static const std::regex score(R"(gameManager\.score = (\d+))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), score); it != std::sregex_iterator(); ++it)
        scores.push_back(std::stoi((*it)[1]));
    return scores;
}

TEST(HabitsScenario, EscapeAndAGamepadInTheMenuCloseThePanelOnTopAskToQuitAndPlay) {
    TempDir data;
    GameRun run = runGame("--headless --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("menu_keys.rws")));
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(HabitsScenario, EscapeAndStartPauseTheRunLosingFocusPausesItUntilThePlayerComesBackAndThePadSteers) {
    TempDir data;
    GameRun run = runGame("--headless --scene 2 --env city --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("game_keys.rws")));
    ASSERT_EQ(run.status, 0) << run.output;
    // The score before and after three seconds away from the window.
    std::vector<int> scores = printedScores(run.output);
    ASSERT_EQ(scores.size(), 2u) << run.output;
    EXPECT_GT(scores[0], 0);
    EXPECT_EQ(scores[0], scores[1]);
}

struct Recorded {
    const char* name;
    const char* flags;          // the recorded run's command line, before --data-dir
    const char* script;         // played while recording (none: the flags end the run)
    const char* before;         // a run on the same data folder first, or null
};

const Recorded recordings[] = {
    {"KeysPadAndFocusInARun", "--scene 2 --env city", "game_keys.rws", nullptr},
    {"AFirstStartsMenuDailyRewardAndCatalogue", "", "menu_keys.rws", nullptr},
    {"TheBotAndAScriptTogether", "--seed 3 --autoplay-until 1600", "unlock.rws", nullptr},
    // Its wrong swipes are drawn again from the recorded rate and seed.
    {"ABotThatMakesMistakes", "--scene 2 --env snow --seed 4 --autoplay-mistakes 0.5 --frames 3000", nullptr, nullptr},
    // The script moves the clock a day on: an action besides the input, taken again.
    {"TheDailyRewardsADayLater", "", "rewards_menu.rws", nullptr},
    // The second launch starts from the store the first left: coins, a best score, the tutorial.
    {"ALaterLaunchsBotRunFromTheStoreItFound", "--scene 2 --env desert --autoplay revive --frames 4000", nullptr,
     "crash.rws"},
};

std::ostream& operator<<(std::ostream& out, const Recorded& r) { return out << r.name; }

class ReplayOf : public ::testing::TestWithParam<Recorded> {};

TEST_P(ReplayOf, PlaysBackToTheSameScoreCoinsAndLogLines) {
    const Recorded& c = GetParam();
    TempDir dir;
    std::filesystem::path data = dir.path() / "data", file = dir.path() / "run.rwr", err = dir.path() / "err";
    if (c.before) {
        GameRun first = runGame("--headless --scene 2 --env city --data-dir " + arg(data) + " --script " +
                                arg(scenarioScript(c.before)));
        ASSERT_EQ(first.status, 0) << first.output;
    }
    std::string script = c.script ? " --script " + arg(scenarioScript(c.script)) : "";
    SplitRun recorded = runSplit("--headless " + std::string(c.flags) + " --data-dir " + arg(data) + script +
                                 " --record " + arg(file), err);
    ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
    SplitRun replayed = runSplit("--headless --replay " + arg(file), err);
    ASSERT_EQ(replayed.status, 0) << replayed.out << replayed.err;

    std::string was = summary(recorded.err, "recorded");
    EXPECT_NE(was, "<none>") << recorded.err;
    EXPECT_EQ(summary(replayed.err, "replayed"), was) << replayed.err;
    EXPECT_EQ(replayed.err.find("went its own way"), std::string::npos) << replayed.err;
    std::vector<std::string> logged = logLines(recorded.out);
    EXPECT_FALSE(logged.empty());
    EXPECT_EQ(logLines(replayed.out), logged);
    if (c.before) {
        EXPECT_EQ(was.find(", bank 0"), std::string::npos) << "the first run banked coins: " << was;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ReplayOf, ::testing::ValuesIn(recordings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayScenario, ARecordingMadeHeadlessPlaysBackTheSameInAWindow) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    TempDir dir;
    std::filesystem::path file = dir.path() / "run.rwr", err = dir.path() / "err";
    SplitRun recorded = runSplit("--headless --scene 2 --env snow --data-dir " + arg(dir.path() / "data") +
                                 " --script " + arg(scenarioScript("run.rws")) + " --record " + arg(file), err);
    ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
    SplitRun windowed = runSplit("--replay " + arg(file), err, "ROLLWAY_VSYNC=0 ");
    ASSERT_EQ(windowed.status, 0) << windowed.out << windowed.err;
    EXPECT_EQ(summary(windowed.err, "replayed"), summary(recorded.err, "recorded")) << windowed.err;
    // A window plays sound: on a machine without a sound card the audio says so first.
    std::vector<std::string> lines = logLines(windowed.out);
    std::erase(lines, "Audio: no audio output device; playing silently");
    EXPECT_EQ(lines, logLines(recorded.out));
}

struct Refused {
    const char* name;
    std::function<std::string(std::string)> edit;   // the recording's text, changed
    const char* extraFlags;
    const char* message;
};

const Refused refusals[] = {
    {"AnotherVersion",
     [](std::string t) { return std::regex_replace(t, std::regex("\nversion [^\n]+\n"), "\nversion =0.0.1+old\n"); }, "",
     "it was recorded by rollway 0.0.1+old, and this is rollway "},
    {"CutShort", [](std::string t) { return t.substr(0, t.rfind("end ")); }, "",
     "no end line: the game stopped before it finished writing"},
    {"NotARecording", [](std::string) { return std::string("hello\n"); }, "", "line 1: not a rollway recording"},
    {"ABadEvent", [](std::string t) { return std::regex_replace(t, std::regex("\nev (\\d+) key d\n"), "\nev $1 key F13\n"); },
     "", ": unknown key 'F13'"},
    {"AScriptBesides", [](std::string t) { return t; }, "--script x.rws", "--replay plays the run as it was recorded, so it takes no --script"},
};

std::ostream& operator<<(std::ostream& out, const Refused& r) { return out << r.name; }

class ReplayRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(ReplayRefuses, WithAClearMessageAndStatusTwo) {
    const Refused& c = GetParam();
    TempDir dir;
    std::filesystem::path file = dir.path() / "run.rwr", err = dir.path() / "err";
    SplitRun recorded = runSplit("--headless --scene 2 --env city --data-dir " + arg(dir.path() / "data") + " --script " +
                                 arg(scenarioScript("run.rws")) + " --record " + arg(file), err);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::ofstream(file, std::ios::trunc) << c.edit(text.str());
    GameRun run = runGame("--headless " + std::string(c.extraFlags) + " --replay " + arg(file));
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("replayed"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Recordings, ReplayRefuses, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A windowed game ended as a desktop ends it (SIGTERM), and the place it kept.
std::string windowedRunKeeps(const std::filesystem::path& data, std::vector<std::string> extra) {
    std::vector<std::string> args{"--scene", "2", "--env", "city", "--data-dir", data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    GameProcess game(args);
    EXPECT_TRUE(game.waitFor("platform instantiated", std::chrono::seconds(20)));
    game.signal(SIGTERM);
    GameRun run = game.finish(std::chrono::seconds(20));
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.output;
    std::stringstream kept;
    kept << std::ifstream(data / "window.json").rdbuf();
    return kept.str();
}

TEST(WindowScenario, TheWindowOpensWhereTheLastOneWasLeftAndASizeAskedForWins) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    TempDir data;
    std::string first = windowedRunKeeps(data.path(), {"--window", "500x900"});
    EXPECT_NE(first.find(R"("width":500)"), std::string::npos) << first;
    EXPECT_NE(first.find(R"("height":900)"), std::string::npos) << first;
    // Moved and resized by the player last time: the next launch opens there, that size.
    data.write("window.json", R"({"x":40,"y":30,"width":450,"height":800,"fullscreen":false})");
    EXPECT_EQ(windowedRunKeeps(data.path(), {}), R"({"fullscreen":false,"height":800,"width":450,"x":40,"y":30})" "\n");
    // A size asked for wins over the one kept; the place stays.
    std::string asked = windowedRunKeeps(data.path(), {"--window", "360x640"});
    EXPECT_NE(asked.find(R"("width":360)"), std::string::npos) << asked;
    EXPECT_NE(asked.find(R"("x":40)"), std::string::npos) << asked;
    // Left fullscreen, it comes back fullscreen, and keeps the window's size beneath.
    data.write("window.json", R"({"x":40,"y":30,"width":450,"height":800,"fullscreen":true})");
    EXPECT_EQ(windowedRunKeeps(data.path(), {}), R"({"fullscreen":true,"height":800,"width":450,"x":40,"y":30})" "\n");
    // A kept place that makes no sense is said so and forgotten.
    data.write("window.json", R"({"x":40,"y":30,"width":5,"height":800})");
    GameProcess game({"--scene", "2", "--env", "city", "--data-dir", data.path().string()});
    EXPECT_TRUE(game.waitFor("\"width\" is 5, outside 64 .. 8192; the window opens at its usual place",
                             std::chrono::seconds(20)));
    game.signal(SIGTERM);
    game.finish(std::chrono::seconds(20));
    std::stringstream kept;
    kept << std::ifstream(data.path() / "window.json").rdbuf();
    EXPECT_NE(kept.str().find(R"("height":960,"width":540)"), std::string::npos) << kept.str();
}

TEST(ReplayScenario, AReplayWhoseBotPlaysOtherwiseThanRecordedSaysFromWhichFrame) {
    TempDir dir;
    std::filesystem::path file = dir.path() / "run.rwr", err = dir.path() / "err";
    SplitRun recorded = runSplit("--headless --scene 2 --env city --autoplay --frames 600 --data-dir " +
                                 arg(dir.path() / "data") + " --record " + arg(file), err);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    // The bot's first click taken out of the recording: the replay's bot still makes it.
    std::smatch first;
    std::string t = text.str();
    ASSERT_TRUE(std::regex_search(t, first, std::regex("\nev (\\d+) derived\n"))) << t;
    const std::string frame = first[1].str();
    std::ofstream(file, std::ios::trunc) << t.replace(std::size_t(first.position(0)), std::size_t(first.length(0)), "\n");
    SplitRun replayed = runSplit("--headless --replay " + arg(file), err);
    EXPECT_EQ(replayed.status, 1) << replayed.err;
    EXPECT_NE(replayed.err.find("rollway: the replay went its own way from frame " + frame + ":"),
              std::string::npos)
        << replayed.err;
}

TEST(ReplayScenario, ARecordingThatCannotBeWrittenStopsTheGameBeforeItStarts) {
    TempDir dir;
    GameRun run = runGame("--headless --scene 2 --frames 10 --data-dir " + arg(dir.path() / "data") + " --record " +
                          arg(dir.path() / "no" / "such" / "folder.rwr"));
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("rollway: the recording " + (dir.path() / "no" / "such" / "folder.rwr").string() +
                              " cannot be written"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("platform instantiated"), std::string::npos) << run.output;
}

TEST(ReplayScenario, AMissingRecordingIsNamed) {
    TempDir dir;
    GameRun run = runGame("--headless --replay " + arg(dir.path() / "nothing.rwr"));
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("nothing.rwr: cannot be read (no such file)"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace rollway::test
