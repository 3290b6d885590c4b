// The player's store against the system around the game: another process holding it
// locked, and the signals that end a game (a shutdown, Ctrl-C, a closed terminal).

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "scenario/RunGame.h"
#include "support/StoreLock.h"
#include "support/TestWorld.h"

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
