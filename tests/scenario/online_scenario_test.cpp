// The game online on the real scenes: with the embedded backend (a first start through to
// the leaderboard), and against a real rollway-server on 127.0.0.1 started by the test (a
// name raced by two games, both players' bests in order, the server stopping mid-game).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>

#include <sqlite3.h>

#include "platform/backend/HttpBackend.h"
#include "scenario/LeaderboardServer.h"
#include "scenario/RunGame.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

using namespace std::chrono_literals;

// The tests check online play at three levels: games given no server, which keep their leaderboard
// in backend.db in the data folder; games pointed at a server the fixture starts; and an
// HttpBackend called directly over TLS, with no game at all. Game scripts report by printing "EXPR
// = VALUE" lines, which printed and rankOf pick out of the captured output. Exit status is
// asserted before those values are read, because a script that stopped early may not have printed
// them.
std::string arg(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Counts substrings, not whole lines. The search resumes one character after each hit, so
// overlapping hits count too: "aa" occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

// The last value a script printed for EXPR ("EXPR = VALUE").
std::string printed(const std::string& output, const std::string& expr) {
    std::string key = expr + " = ";
    auto at = output.rfind(key);
    // This marker differs from "<absent>", which the game itself prints for a preference that is
    // not set, so callers can tell "never printed" from "printed as missing".
    if (at == std::string::npos) return "<not printed>";
    // For "prefs:HighScore = 42" at position 0, the key is 18 long and the newline is at 20, so
    // the length is 20 - 0 - 18 = 2, giving "42". With no newline the length is huge and substr
    // stops at the end of the output.
    return output.substr(at + key.size(), output.find('\n', at) - at - key.size());
}

struct Rank {
    long position = 0, best = 0;
};
// The whole text has to match, including the three spaces: "Your rank: 2   Best: 340" gives {2,
// 340}. Anything else, a missing line included, gives zeros, which no real position equals.
Rank rankOf(const std::string& output) {
    std::smatch m;
    // The match results point into this string, so it has to be a named variable that outlives the
    // two stol calls.
    std::string line = printed(output, "backendManager.yourRank_text");
    if (!std::regex_match(line, m, std::regex(R"(Your rank: (\d+)   Best: (\d+))"))) return {};
    return {std::stol(m[1]), std::stol(m[2])};
}

TEST(OnlineScenario, AFirstStartRegistersANamePostsTheNewBestOfARunAndTheBoardListsIt) {
    TempDir data;
    GameRun run = runGame("--headless --data-dir " + arg(data.path()) + " --script " +
                          arg(scenarioScript("online_first.rws")));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(data.path() / "backend.db"));
    // The 0 of the registration, then the run's new best.
    EXPECT_EQ(count(run.output, "data sent to leaderboard"), 2u) << run.output;
    Rank rank = rankOf(run.output);
    // The data folder is fresh, so the board has no other player to rank above this one.
    EXPECT_EQ(rank.position, 1);
    EXPECT_EQ(std::to_string(rank.best), printed(run.output, "prefs:HighScore"));
    // Rules out the 0 posted at registration, which would also satisfy the comparison above if the
    // stored best were 0.
    EXPECT_GT(rank.best, 0);
}

// A best scored straight into a run, offline: at the next login it reaches the board.
TEST(OnlineScenario, ABestScoredOfflineIsPostedAtTheNextLogin) {
    TempDir data;
    GameRun offline = runGame("--headless --offline --scene 2 --env city --data-dir " + arg(data.path()) + " --script " +
                              arg(scenarioScript("crash.rws")));
    ASSERT_EQ(offline.status, 0) << offline.output;
    EXPECT_EQ(offline.output.find("data sent to leaderboard"), std::string::npos) << offline.output;
    GameRun online = runGame("--headless --data-dir " + arg(data.path()) + " --script " +
                             arg(scenarioScript("online_offline_best.rws")));
    ASSERT_EQ(online.status, 0) << online.output;
    long best = std::stol(printed(online.output, "prefs:HighScore"));
    EXPECT_GT(best, 0);
    EXPECT_NE(online.output.find("posting the best kept on this device: " + std::to_string(best)), std::string::npos)
        << online.output;
    EXPECT_EQ(rankOf(online.output).best, best) << online.output;
}

TEST(OnlineScenario, ABadServerAddressStopsTheGameWithAClearError) {
    struct Case { const char* flags; const char* says; };
    const Case cases[] = {{"--server", "--server needs a value"},
                          {"--server ftp://example.com", "'ftp://example.com' is not a server address"},
                          {"--server http://host:80/path", "'http://host:80/path' is not a server address"}};
    for (const Case& c : cases) {
        GameRun run = runGame(std::string("--headless ") + c.flags);
        EXPECT_EQ(run.status, 2) << c.flags;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

// A database another program (or a later game) left, made with SQLite itself.
void sqliteFile(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

struct UnusableBoard {
    const char* name;
    void (*make)(const std::filesystem::path& file);
};
void PrintTo(const UnusableBoard& c, std::ostream* os) { *os << c.name; }

class UnusableBackendFile : public ::testing::TestWithParam<UnusableBoard> {};

// Whatever is in the way is kept beside a fresh board: the login (a new account written to
// it) goes through, the player is told in one line, and the next start finds the board
// healthy and says nothing.
TEST_P(UnusableBackendFile, IsKeptAsideAndAFreshBoardTakesThePlayersScores) {
    TempDir data, scripts;
    auto file = data.path() / "backend.db";
    GetParam().make(file);
    bool folder = std::filesystem::is_directory(file);
    std::string before = folder ? std::string() : bytesOf(file);
    scripts.write("board.rws",
                  "until-log Login/created 600\n"
                  "seconds 1\n"
                  "expect active:mainMenuManager.warningPanel_Object == true\n"
                  "print mainMenuManager.error_text\n");
    std::string args = "--headless --data-dir " + arg(data.path()) + " --script " + arg(scripts.path() / "board.rws");
    GameRun run = runGame(args);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("backend: backend.db was not a usable leaderboard"), std::string::npos) << run.output;
    std::vector<std::filesystem::path> kept;
    for (auto& e : std::filesystem::directory_iterator(data.path()))
        if (e.path().filename().string().rfind("backend.db.corrupt-", 0) == 0) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u) << run.output;
    EXPECT_EQ(printed(run.output, "mainMenuManager.error_text"),
              "The leaderboard on this device could not be read; a new one was started.");
    if (folder) EXPECT_TRUE(std::filesystem::is_directory(kept[0]));
    else EXPECT_EQ(bytesOf(kept[0]), before);
    scripts.write("board.rws", "until-log Login/created 600\nseconds 1\nexpect active:mainMenuManager.warningPanel_Object == false\n");
    GameRun again = runGame(args);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("not a usable leaderboard"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("unusable"), std::string::npos) << again.output;
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableBackendFile,
    ::testing::Values(
        UnusableBoard{"RandomBytes", [](const std::filesystem::path& f) { std::ofstream(f) << "garbage that is not a database"; }},
        UnusableBoard{"CutShort",
                      [](const std::filesystem::path& f) {
                          std::string s = "SQLite format 3";
                          s.push_back('\0');
                          std::ofstream(f, std::ios::binary) << s + std::string(2000, '\x5a');
                      }},
        UnusableBoard{"AnotherProgramsDatabase",
                      [](const std::filesystem::path& f) { sqliteFile(f, "CREATE TABLE photos (id INTEGER, path TEXT);"); }},
        UnusableBoard{"ANewerSchema",
                      [](const std::filesystem::path& f) {
                          sqliteFile(f, "CREATE TABLE rollway_meta (key TEXT PRIMARY KEY, value TEXT);"
                                        "INSERT INTO rollway_meta VALUES ('schema', '99');");
                      }},
        UnusableBoard{"AFolder", [](const std::filesystem::path& f) { std::filesystem::create_directories(f / "inside"); }}),
    [](const auto& info) { return std::string(info.param.name); });

class AgainstTheServer : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can use
    // server without checking it for null.
    void SetUp() override {
#ifndef ROLLWAY_SERVER_BINARY
        GTEST_SKIP() << "rollway-server is not built";
#endif
        server = std::make_unique<LeaderboardServer>(folder.path());
        ASSERT_NE(server->port(), 0) << server->output();
    }
    // Each element is a separate argument for GameProcess, so paths go in without the quotes that
    // arg adds for runGame.
    std::vector<std::string> flags(const TempDir& data, const std::string& script) {
        return {"--headless", "--data-dir", data.path().string(), "--server", server->url(), "--script",
                scenarioScript(script)};
    }
    GameRun play(const TempDir& data, const std::string& script) {
        GameProcess game(flags(data, script));
        return game.finish(120s);
    }

    // Members are destroyed in reverse order, so the server goes before the folder it was given.
    // Swapping the two declarations would reverse that.
    TempDir folder;
    std::unique_ptr<LeaderboardServer> server;
};

TEST_F(AgainstTheServer, TwoGamesRegisteringOneNameAtOnceOneWinsTheOtherSeesItTaken) {
    TempDir first, second;
    // Both processes are created before either is waited for, so the games overlap. Using play
    // here would run them one after the other and there would be no race.
    GameProcess a(flags(first, "online_race.rws")), b(flags(second, "online_race.rws"));
    GameRun ra = a.finish(120s), rb = b.finish(120s);
    ASSERT_EQ(ra.status, 0) << ra.output;
    ASSERT_EQ(rb.status, 0) << rb.output;
    std::string agreedA = printed(ra.output, "prefs:TOS_Agreed"), agreedB = printed(rb.output, "prefs:TOS_Agreed");
    // Comparing the two results with != is an exclusive or: it fails if both games got the name
    // and also if neither did.
    EXPECT_TRUE((agreedA == "1") != (agreedB == "1")) << ra.output << rb.output;
    const GameRun& loser = agreedA == "1" ? rb : ra;
    EXPECT_EQ(printed(loser.output, "prefs:TOS_Agreed"), "<absent>");
    EXPECT_EQ(printed(loser.output, "active:mainMenuManager.nameErrorPanel_Object"), "true") << loser.output;
    EXPECT_EQ(printed(loser.output, "active:mainMenuManager.warningPanel_Object"), "<not printed>");
}

TEST_F(AgainstTheServer, BothPlayersBestsAppearInOrder) {
    TempDir alpha, bravo;
    GameRun a = play(alpha, "online_player_a.rws");
    ASSERT_EQ(a.status, 0) << a.output;
    GameRun b = play(bravo, "online_player_b.rws");
    ASSERT_EQ(b.status, 0) << b.output;
    long bestA = std::stol(printed(a.output, "prefs:HighScore")), bestB = std::stol(printed(b.output, "prefs:HighScore"));
    // With equal scores both position checks below would expect 2, so the order could not be
    // tested.
    ASSERT_NE(bestA, bestB) << "the two runs should end at different scores";
    // Each returning player reads the board with both on it.
    GameRun boardA = play(alpha, "online_board.rws"), boardB = play(bravo, "online_board.rws");
    ASSERT_EQ(boardA.status, 0) << boardA.output;
    ASSERT_EQ(boardB.status, 0) << boardB.output;
    EXPECT_EQ(printed(boardA.output, "count:ScoreboardRow"), "2");
    Rank ra = rankOf(boardA.output), rb = rankOf(boardB.output);
    EXPECT_EQ(ra.best, bestA);
    EXPECT_EQ(rb.best, bestB);
    // With bests of 300 for A and 500 for B, A is expected at position 2 and B at 1.
    EXPECT_EQ(ra.position, bestA > bestB ? 1 : 2) << boardA.output;
    EXPECT_EQ(rb.position, bestB > bestA ? 1 : 2) << boardB.output;
}

// rollway-server takes only the bests of runs it saw start, so a best scored offline stays on
// the device: the login's post of it is refused quietly (no warning panel), the board gets
// nothing of it, and the menu still shows it.
TEST_F(AgainstTheServer, ABestScoredOfflineStaysOnTheDeviceAndTroublesNobody) {
    TempDir data;
    GameRun offline = runGame("--headless --offline --scene 2 --env city --server " + server->url() + " --data-dir " +
                              arg(data.path()) + " --script " + arg(scenarioScript("crash.rws")));
    ASSERT_EQ(offline.status, 0) << offline.output;
    GameRun online = play(data, "online_offline_best_refused.rws");
    ASSERT_EQ(online.status, 0) << online.output;
    long best = std::stol(printed(online.output, "prefs:HighScore"));
    EXPECT_GT(best, 0);
    EXPECT_NE(online.output.find("posting the best kept on this device: " + std::to_string(best)), std::string::npos)
        << online.output;
    EXPECT_EQ(online.output.find("data sent to leaderboard"), std::string::npos) << online.output;
}

// The panel's switch on the shipped menu: this week's board (the run just played counts in
// it) and back to all time's, the rows read again each time.
TEST_F(AgainstTheServer, TheBoardSwitchesToThisWeekAndBack) {
    TempDir alpha;
    GameRun a = play(alpha, "online_player_a.rws");
    ASSERT_EQ(a.status, 0) << a.output;
    long best = std::stol(printed(a.output, "prefs:HighScore"));
    GameRun board = play(alpha, "online_week.rws");
    ASSERT_EQ(board.status, 0) << board.output;
    Rank rank = rankOf(board.output);
    EXPECT_EQ(rank.position, 1);
    EXPECT_EQ(rank.best, best);
}

// A revived run posts its first best with its run id and its higher best after the revive
// with the id that post handed on (a run id posts once). A headless run's frames come faster
// than the clock, so this server allows any score a second.
TEST(AgainstTheServerReviving, TheBestAfterARevivePostsWithTheRunIdHandedOn) {
#ifndef ROLLWAY_SERVER_BINARY
    GTEST_SKIP() << "rollway-server is not built";
#endif
    TempDir folder, data;
    LeaderboardServer server(folder.path(), {"--points-per-second", "1000000"});
    ASSERT_NE(server.port(), 0) << server.output();
    GameProcess game({"--headless", "--data-dir", data.path().string(), "--server", server.url(), "--script",
                      scenarioScript("online_revive.rws")});
    GameRun run = game.finish(120s);
    ASSERT_EQ(run.status, 0) << run.output;
    long first = std::stol(printed(run.output, "gameManager.score"));
    long best = std::stol(printed(run.output, "prefs:HighScore"));
    EXPECT_GT(best, first) << "the run went on after the revive";
    Rank rank = rankOf(run.output);
    EXPECT_EQ(rank.position, 1);
    EXPECT_EQ(rank.best, best) << "the best after the revive reached the server";
    EXPECT_EQ(count(run.output, "data sent to leaderboard"), 3u) << run.output;   // 0, the crash, the second crash
}

TEST_F(AgainstTheServer, StoppingTheServerMidGameShowsTheReportAndTheGamePlaysOn) {
    TempDir data;
    GameProcess game(flags(data, "online_server_gone.rws"));
    ASSERT_TRUE(game.waitFor("Login/created", 60s));
    EXPECT_TRUE(server->stop()) << server->output();
    GameRun run = game.finish(120s);
    ASSERT_EQ(run.status, 0) << run.output;
    std::string report = printed(run.output, "mainMenuManager.error_text");
    EXPECT_NE(report.find("cannot be reached"), std::string::npos) << report;
    EXPECT_NE(report.find(server->url()), std::string::npos) << report;
    // The name check in the menu, then the run's new best that could not be posted (logged
    // only), each with its own line.
    EXPECT_EQ(count(run.output, "Error while looking up the display name"), 1u) << run.output;
    EXPECT_EQ(count(run.output, "Error while logging in/creating account"), 0u) << run.output;
    auto crash = run.output.find("LevelStarted");
    ASSERT_NE(crash, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Error while sending the score to the leaderboard", crash), std::string::npos) << run.output;
}

TEST(OnlineOverHttps, TheServersCertificateIsCheckedAgainstTheAuthoritiesTrusted) {
#ifndef ROLLWAY_SERVER_BINARY
    GTEST_SKIP() << "rollway-server is not built";
#endif
    TempDir dir;
    std::string cert = (dir.path() / "cert.pem").string(), key = (dir.path() / "key.pem").string();
    std::string made = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout '" + key +
                       "' -out '" + cert + "' -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null";
    if (std::system(made.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a certificate here";
    LeaderboardServer server(dir.path(), {"--tls-cert", cert, "--tls-key", key});
    ASSERT_NE(server.port(), 0) << server.output();
    std::string url = "https://127.0.0.1:" + std::to_string(server.port());

    HttpBackend::Settings trusting;
    trusting.baseUrl = url;
    trusting.caFile = cert;
    HttpBackend client(trusting);
    EXPECT_TRUE(client.healthProbe()());
    client.login("secure-device");
    client.setDisplayName("Secure");
    client.startRun("city");
    client.postStatistic(77);   // a run's best at once: within what its first seconds allow
    auto board = client.readBoard(0, 10);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].displayName, "Secure");

    // The system's authorities do not know this certificate: nothing goes through.
    HttpBackend::Settings plain;
    plain.baseUrl = url;
    HttpBackend stranger(plain);
    EXPECT_FALSE(stranger.healthProbe()());
    try {
        stranger.login("other-device");
        FAIL() << "logged in past an unknown certificate";
    } catch (const BackendError& e) {
        EXPECT_EQ(e.kind, BackendError::Kind::unreachable);
        EXPECT_NE(e.report.find(url), std::string::npos) << e.report;
    }
}

}  // namespace
}  // namespace rollway::test
