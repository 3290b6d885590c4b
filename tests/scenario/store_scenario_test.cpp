// The player's store against the system around the game: another process holding it
// locked, and the signals that end a game (a shutdown, Ctrl-C, a closed terminal).

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "scenario/RunGame.h"
#include "support/StoreLock.h"
#include "support/TestWorld.h"

#include <unistd.h>

namespace rollway::test {
namespace {

using std::chrono::milliseconds;

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A second copy of the game in the middle of a write holds the store: the game waits, then
// says so and stops, and the player's progress is there, as it was, once the other is done.
TEST(StoreScenario, AStoreAnotherProcessHoldsStopsTheGameWithAClearMessageAndIsKept) {
    Log::setEcho(false);
    TempDir data;
    {
        PrefsStore store(data.path());
        store.setInt("Coins", 250);
        store.setInt("HighScore", 4200);
    }
    auto file = data.path() / "prefs.db";
    std::string before = bytesOf(file);
    GameRun run;
    {
        StoreLock other(file);
        ASSERT_TRUE(other.held());
        run = runGame("--headless --scene 2 --frames 30 --data-dir '" + data.path().string() + "'");
    }
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("is locked by another process"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("was left as it is"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("unreadable"), std::string::npos) << run.output;
    std::vector<std::string> files;
    for (auto& e : std::filesystem::directory_iterator(data.path())) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"prefs.db", "rollway.lock"}));
    EXPECT_TRUE(bytesOf(file) == before) << "the store file changed";
    PrefsStore after(data.path());
    EXPECT_EQ(after.getInt("Coins"), 250);
    EXPECT_EQ(after.getInt("HighScore"), 4200);
}

struct QuitSignal {
    int number;
    const char* name;
};
void PrintTo(const QuitSignal& s, std::ostream* os) { *os << s.name; }

class SignalledGame : public ::testing::TestWithParam<QuitSignal> {};

// The tutorial dismissed and the environment chosen are in memory only until the next
// flush; the signal ends the game between frames and the last flush keeps them.
TEST_P(SignalledGame, FlushesWhatTheLastFlushDidNotCoverAndExitsCleanly) {
    Log::setEcho(false);
    TempDir dir;
    dir.write("play.rws", "frames 1\npress uiManager.tutorialDone\nprint prefs:tutorialDone\nframes 10000000\n");
    auto data = dir.path() / "data";
    GameProcess game({"--headless", "--scene", "2", "--env", "snow", "--data-dir", data.string(), "--script",
                      (dir.path() / "play.rws").string()});
    ASSERT_TRUE(game.waitFor("prefs:tutorialDone = 1", milliseconds(30000)));
    {
        PrefsStore onDisk(data);   // what a crash now would leave
        EXPECT_FALSE(onDisk.hasKey("tutorialDone"));
        EXPECT_FALSE(onDisk.hasKey("selected_env"));
    }
    game.signal(GetParam().number);
    GameRun run = game.finish(milliseconds(30000));
    EXPECT_EQ(run.status, 128 + GetParam().number) << run.output;
    EXPECT_NE(run.output.find(std::string(GetParam().name) + ": progress saved, quitting"), std::string::npos)
        << run.output;
    PrefsStore after(data);
    EXPECT_EQ(after.getInt("tutorialDone"), 1);
    EXPECT_EQ(after.getString("selected_env"), "snow");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledGame,
                         ::testing::Values(QuitSignal{SIGTERM, "SIGTERM"}, QuitSignal{SIGINT, "SIGINT"},
                                           QuitSignal{SIGHUP, "SIGHUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollway::test

namespace rollway::test {
namespace {

// A store the system will not let the game write, made four ways. Each run plays to a crash
// (whose banked coins the store cannot keep): the notice comes up in the run with the
// system's reason, the game's last line names what was not saved, it exits 1, and what
// was on disk before is there still.
struct Refusal {
    const char* name;
    const char* notice;    // after "Progress can't be saved: "
    // Makes the condition on `data` (a store in it already); false when it cannot be made here.
    bool (*make)(const std::filesystem::path& data, std::string& launcher, const std::filesystem::path& out);
    void (*undo)(const std::filesystem::path& data);
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

bool root() { return ::geteuid() == 0; }
// Root passes over permission bits; without the capabilities that let it, it cannot.
std::string asThePlayer() { return root() ? "setpriv --bounding-set -dac_override,-dac_read_search" : ""; }
bool shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

const Refusal refusals[] = {
    {"FullDisk", "the disk is full",
     // A small file system of the game's own (a private mount), filled to the last block
     // after the store is copied in; the store is copied out again when the game is done.
     [](const std::filesystem::path& data, std::string& launcher, const std::filesystem::path& out) {
         if (!root() || !shell("command -v unshare")) return false;
         auto seed = out / "seed";
         std::filesystem::create_directories(seed);
         std::filesystem::rename(data / "prefs.db", seed / "prefs.db");
         std::string d = quoted(data), o = quoted(out);
         launcher = "unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs " + d + " || exit 97; cp " + quoted(seed / "prefs.db") +
                    " " + d + " && (dd if=/dev/zero of=" + d + "/filler bs=4k 2>/dev/null; true) && echo tmpfs-full; \"$0\" \"$@\"; rc=$?; cp " +
                    d + "/prefs.db " + o + "/prefs.db; exit $rc'";
         return true;
     },
     [](const std::filesystem::path&) {}},
    {"ReadOnlyFolder", "the data folder is write-protected",
     [](const std::filesystem::path& data, std::string& launcher, const std::filesystem::path&) {
         std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         launcher = asThePlayer();
         return true;
     },
     [](const std::filesystem::path& data) { std::filesystem::permissions(data, std::filesystem::perms::owner_all); }},
    {"ReadOnlyFile", "the save file is write-protected",
     [](const std::filesystem::path& data, std::string& launcher, const std::filesystem::path&) {
         std::filesystem::permissions(data / "prefs.db", std::filesystem::perms::owner_read);
         launcher = asThePlayer();
         return true;
     },
     [](const std::filesystem::path& data) {
         std::filesystem::permissions(data / "prefs.db", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
     }},
    {"ImmutableFile", "the save file is write-protected",
     [](const std::filesystem::path& data, std::string&, const std::filesystem::path&) {
         return root() && shell("chattr +i " + quoted(data / "prefs.db"));
     },
     [](const std::filesystem::path& data) { shell("chattr -i " + quoted(data / "prefs.db")); }},
};

class RefusedStore : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedStore, SaysSoInTheRunAndAtExitAndLosesNothingThatWasOnDisk) {
    Log::setEcho(false);
    const Refusal& r = GetParam();
    TempDir dir;
    auto data = dir.path() / "data";
    {
        PrefsStore store(data);
        store.setInt("Coins", 250);
        store.setInt("HighScore", 4200);
        store.setInt("tutorialDone", 1);
        store.setString("selected_env", "city");
    }
    dir.write("crash.rws",
              "frames 2\n"
              "expect active:saveNotice.panel == true\n"
              "print saveNotice.report_text\n"
              "press ActiveSwitch.hide\n"
              "frames 2\n"
              "expect active:saveNotice.panel == false\n"
              "press uiManager.StartGame\n"
              "until 1800 active:uiManager.revivePanel_Object == true\n"
              "print prefs:Coins\n");
    std::string launcher;
    if (!r.make(data, launcher, dir.path())) GTEST_SKIP() << r.name << " cannot be made here";
    GameRun run = runGame("--headless --scene 2 --data-dir " + quoted(data) + " --script " + quoted(dir.path() / "crash.rws"),
                          launcher);
    r.undo(data);
    if (std::string(r.name) == "FullDisk" && run.output.find("tmpfs-full") == std::string::npos)
        GTEST_SKIP() << "no small file system could be mounted here: " << run.output.substr(0, 500);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string("saveNotice.report_text = Progress can't be saved: ") + r.notice), std::string::npos)
        << run.output;
    // The banked coins are in memory only, and the last line says so.
    auto coinsAt = run.output.rfind("prefs:Coins = ");
    ASSERT_NE(coinsAt, std::string::npos) << run.output;
    std::string coins = run.output.substr(coinsAt + 14, run.output.find('\n', coinsAt) - coinsAt - 14);
    EXPECT_GT(std::stoi(coins), 250);
    std::string trimmed = run.output.substr(0, run.output.find_last_not_of('\n') + 1);
    std::string last = trimmed.substr(trimmed.rfind('\n') + 1);
    EXPECT_EQ(last.rfind(std::string("rollway: progress not saved (") + r.notice + "): ", 0), 0u) << run.output;
    EXPECT_NE(last.find("Coins " + coins), std::string::npos) << last;
    // What was on disk before the run is there still.
    PrefsStore after(std::string(r.name) == "FullDisk" ? dir.path() : data);
    EXPECT_EQ(after.getInt("Coins"), 250);
    EXPECT_EQ(after.getInt("HighScore"), 4200);
    EXPECT_EQ(after.getString("selected_env"), "city");
}

INSTANTIATE_TEST_SUITE_P(Conditions, RefusedStore, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollway::test

namespace rollway::test {
namespace {

std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A second game on a data folder one is playing from says so and stops, touching nothing;
// once the first is gone, however it went, the folder is free again.
TEST(StoreScenario, ASecondGameOnOneDataFolderIsRefusedAndTouchesNothing) {
    Log::setEcho(false);
    TempDir dir;
    auto data = dir.path() / "data";
    // The first stands in a run, not writing: what is on disk stays as it is meanwhile.
    dir.write("play.rws", "frames 30\nprint prefs:Coins\nframes 10000000\n");
    GameProcess first({"--headless", "--scene", "2", "--data-dir", data.string(), "--script", (dir.path() / "play.rws").string()});
    ASSERT_TRUE(first.waitFor("prefs:Coins = ", milliseconds(30000)));
    std::vector<std::string> before = namesIn(data);
    std::map<std::string, std::string> bytes;
    for (const std::string& name : before) bytes[name] = bytesOf(data / name);
    GameRun second = runGame("--headless --scene 2 --frames 30 --data-dir '" + data.string() + "'");
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_NE(second.output.find("Rollway is already running with this data folder"), std::string::npos) << second.output;
    EXPECT_EQ(namesIn(data), before);
    for (const std::string& name : before) EXPECT_TRUE(bytesOf(data / name) == bytes[name]) << name << " changed";
    first.signal(SIGKILL);
    first.finish(milliseconds(10000));
    GameRun after = runGame("--headless --frames 3 --data-dir '" + data.string() + "'");
    EXPECT_EQ(after.status, 0) << after.output;
}

}  // namespace
}  // namespace rollway::test

namespace rollway::test {
namespace {

// A store that reads but cannot be written is the player's progress all the same: the menu
// shows its coins and best, asks nothing it has the answer to (the terms), says the
// progress cannot be saved, and leaves the file where it is.
TEST(StoreScenario, AReadableUnwritableStoreShowsItsProgressInTheMenuWithTheNotice) {
    Log::setEcho(false);
    TempDir dir;
    auto data = dir.path() / "data";
    {
        PrefsStore store(data);
        store.setInt("Coins", 250);
        store.setInt("HighScore", 4200);
        store.setInt("TOS_Agreed", 1);
    }
    auto file = data / "prefs.db";
    bool root = ::geteuid() == 0;
    std::string quotedFile = "'" + file.string() + "'";
    if (root) {
        if (std::system(("chattr +i " + quotedFile + " 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "chattr +i is not possible here";
    } else {
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    }
    dir.write("menu.rws",
              "seconds 2\n"
              "expect active:saveNotice.panel == true\n"
              "print saveNotice.report_text\n"
              "expect mainMenuManager.totalCoins_text == 250\n"
              "print mainMenuManager.HighScore_text\n"
              "expect active:mainMenuManager.termsConditionPanel_Object == false\n");
    GameRun run = runGame("--headless --scene 1 --data-dir '" + data.string() + "' --script '" + (dir.path() / "menu.rws").string() + "'");
    if (root) std::system(("chattr -i " + quotedFile).c_str());
    else std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_NE(run.output.find("saveNotice.report_text = Progress can't be saved: the save file is write-protected"),
              std::string::npos) << run.output;
    EXPECT_NE(run.output.find("mainMenuManager.HighScore_text = 4200"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("line "), std::string::npos) << run.output;   // every check held
    for (auto& e : std::filesystem::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    PrefsStore after(data);
    EXPECT_EQ(after.getInt("Coins"), 250);
    EXPECT_EQ(after.getInt("HighScore"), 4200);
}

}  // namespace
}  // namespace rollway::test
