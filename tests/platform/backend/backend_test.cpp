// The platform's backend: answers on the main thread in the frame, one handler per request,
// requests before a login refused unsent, the embedded service's rules and its bad files,
// and the HTTP client's address check and its reports for a server that is not there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <link.h>
#include <unistd.h>
#include <thread>

#include "platform/backend/Backend.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/backend/HttpBackend.h"
#include "platform/backend/HttpsModule.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

using Kind = BackendError::Kind;

// A backend on the embedded service, answering on its workers, handed out by frames.
struct Fixture {
    // The backend owns the service from here on, so a test reaches it through `backend` alone.
    explicit Fixture(const std::filesystem::path& dir = {})
        : backend(std::make_unique<EmbeddedBackend>(dir), 2, false) {}
    // ASSERT_TRUE leaves this helper and not the test that called it, so after a timeout the test
    // still runs its own checks. The limit of 20 seconds turns a lost answer into a failure
    // instead of a hang.
    void settle() { ASSERT_TRUE(backend.settle(std::chrono::seconds(20))); }
    Backend backend;
};

TEST(Backend, AnswersComeOnTheCallingThreadOnlyWhenHandedOut) {
    Fixture f;
    // `seen` starts as the id of no thread, so the comparison with `main` also fails if the
    // callback never ran.
    std::thread::id main = std::this_thread::get_id(), seen;
    int done = 0, failed = 0;
    // The callbacks write plain locals by reference and without a lock. That holds because they
    // run on this thread inside settle(), while the locals still exist.
    f.backend.login("device-1", [&](const BackendLogin& r) {
        seen = std::this_thread::get_id();
        ++done;
        EXPECT_TRUE(r.profile);
        // A first login has a profile, but no name in it until one is set.
        EXPECT_FALSE(r.profile->displayName);
    }, [&](const BackendError&) { ++failed; });
    // A request counts as pending from the call until its answer is handed out, so this is 1 at
    // once and 0 after settle().
    EXPECT_EQ(f.backend.pending(), 1);
    // The workers get time to finish. If one of them ran the callback itself, `done` would already
    // be 1 at the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(done, 0);   // carried out, not yet handed out
    f.settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(seen, main);
    EXPECT_EQ(f.backend.pending(), 0);
    EXPECT_TRUE(f.backend.loggedIn());
}

TEST(Backend, RequestsBeforeALoginAreRefusedUnsentAndLogged) {
    Fixture f;
    int calls = 0;
    // The variadic lambda fits the success and the error callback of each request below, so one
    // counter notices either being called.
    auto never = [&](auto&&...) { ++calls; };
    // The log history belongs to the whole process. Searching from this position keeps lines of
    // earlier tests from satisfying the checks below.
    std::size_t from = Log::history().size();
    f.backend.findAccount("Roller", never, never);
    f.backend.setDisplayName("Roller", never, never);
    f.backend.postStatistic(5, never, never);
    f.backend.readBoard(0, 10, never, never);
    f.backend.readAroundMe(never, never);
    EXPECT_EQ(f.backend.pending(), 0);
    // Settling gives a callback queued by mistake its chance to run before the count is read.
    f.settle();
    EXPECT_EQ(calls, 0);
    // Neither callback runs for a refused request, so the log line is what tells of it. The names
    // follow the order of the five calls above.
    for (const char* request : {"account lookup", "display-name update", "statistics update", "leaderboard read",
                                "around-me read"})
        EXPECT_TRUE(Log::containsSince(std::string("backend: ") + request + " refused: no login has succeeded yet", from))
            << request;
}

// The embedded service's answers, each request's success or failure kind.
TEST(EmbeddedBackend, KeepsTheLeaderboardsRulesForNamesAndScores) {
    TempDir dir;
    // Both services open the same folder and so share one database, while each keeps its own
    // login. They stand for two players. Called without a Backend, they answer at once and fail by
    // throwing.
    EmbeddedBackend me(dir.path()), other(dir.path());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "backend.db"));
    me.login("me");
    other.login("other");
    other.setDisplayName("Rolly");
    // Turns a call's outcome into a value the table can hold: no value for success, the error's
    // kind for a BackendError. Another exception type passes through and fails the test.
    auto kindOf = [](auto call) -> std::optional<Kind> {
        try {
            call();
            return std::nullopt;
        } catch (const BackendError& e) {
            EXPECT_FALSE(e.report.empty());
            return e.kind;
        }
    };
    struct Case { const char* name; std::function<void()> call; std::optional<Kind> kind; };
    // The cases run in order on shared data. "Roller" is free in the first and taken by the last,
    // so moving the last one up would change the first one's result. "ROLLY" and "rolly" both meet
    // the stored "Rolly", because names are compared without regard to case.
    const Case cases[] = {
        {"lookup of a free name", [&] { me.findAccount("Roller"); }, Kind::notFound},
        {"lookup of a taken name in another case", [&] { me.findAccount("ROLLY"); }, std::nullopt},
        {"lookup of a name too short", [&] { me.findAccount("ab"); }, Kind::invalidName},
        {"update to a taken name", [&] { me.setDisplayName("rolly"); }, Kind::nameTaken},
        {"update to a blank name", [&] { me.setDisplayName("   "); }, Kind::invalidName},
        {"update to a free name", [&] { me.setDisplayName("Roller"); }, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(kindOf(c.call), c.kind) << c.name;
    me.postStatistic(300);
    me.postStatistic(100);   // the best counts
    other.postStatistic(200);
    // Positions count from 0 with the highest score first: 300 stands at 0 and 200 at 1. The 100
    // posted later neither replaces the 300 nor adds a row.
    auto board = me.readBoard(0, 10);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].displayName, "Roller");
    EXPECT_EQ(board[0].value, 300);
    EXPECT_EQ(board[1].position, 1);
    BackendRank rank = other.readAroundMe();
    EXPECT_EQ(rank.position, 1);
    EXPECT_EQ(rank.value, 200);
    // A second login with the same id finds the existing account, including the name set since the
    // first.
    EXPECT_EQ(me.login("me").profile->displayName, "Roller");
}

TEST(EmbeddedBackend, AFileThatIsNotALeaderboardIsKeptAsideForAFreshBoard) {
    Log::setEcho(false);
    TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // service opens the file.
    std::ofstream(dir.path() / "backend.db") << "not a database at all, just words";
    EmbeddedBackend board(dir.path());
    EXPECT_NE(board.describe().find("kept as backend.db.corrupt-"), std::string::npos) << board.describe();
    EXPECT_EQ(board.describe().find("unusable"), std::string::npos) << board.describe();
    // The replacement must be a working board, so a score is written and read back.
    board.login("me");
    board.postStatistic(77);
    EXPECT_EQ(board.readAroundMe().value, 77);
}

// Where the file cannot be moved (a folder that takes no change), every request fails with
// one line for the player, and what SQLite said stays in the log.
TEST(EmbeddedBackend, AnUnusableFileThatCannotBeMovedFailsEveryRequestWithOneLine) {
    Log::setEcho(false);
    TempDir dir;
    auto folder = dir.path() / "data";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "backend.db") << "not a database at all, just words";
    bool root = ::geteuid() == 0;
    // Root passes over permission bits, not over an immutable folder.
    if (root) {
        // The command fails where the tool is absent or the file system does not support the flag.
        // The folder is then unlocked and the test can leave early.
        if (std::system(("chattr +i '" + folder.string() + "' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "chattr +i is not possible here";
    } else {
        // Without write permission on the folder, the file in it can be read but not renamed,
        // since a rename changes the folder.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    std::string report;
    {
        // Opening the bad file does not throw; the failure waits for the first request. The block
        // closes the service before the folder is unlocked.
        EmbeddedBackend broken(folder);
        EXPECT_NE(broken.describe().find("unusable"), std::string::npos);
        try {
            broken.login("me");
        } catch (const BackendError& e) {
            // The text is kept and compared after unlocking, because leaving the test here would
            // leave the folder locked. If login does not throw, it stays empty and the comparison
            // fails.
            report = e.report;
        }
    }
    if (root) std::system(("chattr -i '" + folder.string() + "'").c_str());
    else std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(report, "The leaderboard on this device cannot be used.");
    // The file that could not be used must still hold its bytes unchanged.
    std::ifstream in(folder / "backend.db");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "not a database at all, just words");
}

TEST(HttpBackend, TakesOnlyServerAddresses) {
    struct Case { const char* url; bool ok; };
    // A lone trailing slash is accepted, a path is not. Ports run from 1 to 65535: 99999 has no
    // more digits than 65535 but is too large, and 0 is too small.
    const Case cases[] = {{"http://127.0.0.1:8080", true}, {"https://scores.example.com", true},
                          {"http://localhost/", true},      {"ftp://example.com", false},
                          {"http://", false},               {"example.com", false},
                          {"http://host:8080/v1", false},   {"http://host:123456", false},
                          {"http://127.0.0.1:99999", false}, {"http://host:0", false},
                          {"http://host:65535", true}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(validServerUrl(c.url, why), c.ok) << c.url;
        if (!c.ok) {
            EXPECT_NE(why.find(c.url), std::string::npos);
        }
    }
}

TEST(HttpBackend, AServerThatIsNotThereIsReportedByAddressAndItsProbeSaysDown) {
    // Port 1 of the loopback: nothing listens there.
    HttpBackend::Settings settings;
    settings.baseUrl = "http://127.0.0.1:1";
    settings.connectTimeout = std::chrono::milliseconds(500);
    HttpBackend client(settings);
    try {
        // Creating the client succeeds without a server; the first request is what fails.
        client.login("me");
        FAIL() << "logged in to nothing";
    } catch (const BackendError& e) {
        EXPECT_EQ(e.kind, Kind::unreachable);
        EXPECT_NE(e.report.find("http://127.0.0.1:1"), std::string::npos) << e.report;
    }
    // healthProbe() returns a function and the second parentheses run it. An absent server gives
    // false, not an exception.
    EXPECT_FALSE(client.healthProbe()());
}

// The TLS client is a module of its own: the game starts without OpenSSL and cpp-httplib
// (milliseconds of loading and megabytes held), and loads them for its first request to a server.
TEST(HttpBackend, TheGameStartsWithoutTheTlsLibrariesAndLoadsThemForItsFirstRequest) {
    std::string needed;
    // Without readelf or a readable binary the list stays empty, which skips the test instead of
    // passing it.
    if (FILE* elf = popen(("readelf -d '" + std::string(ROLLWAY_BINARY) + "' 2>/dev/null").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, elf))
            if (std::strstr(line, "(NEEDED)")) needed += line;
        pclose(elf);
    }
    if (needed.empty()) GTEST_SKIP() << "readelf cannot read " << ROLLWAY_BINARY;
    // A library known to be linked shows that the list was really read, so the absences checked
    // next mean something. The list names direct dependencies, not those of the libraries
    // themselves.
    EXPECT_NE(needed.find("libSDL2"), std::string::npos) << needed;
    for (const char* library : {"libssl", "libcrypto", "libcpp-httplib"})
        EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;

    HttpBackend::Settings settings;
    settings.baseUrl = "http://127.0.0.1:1";
    HttpBackend client(settings);
    // The probe serves as the first request. It finds no server, but it has to load the module to
    // try.
    EXPECT_FALSE(client.healthProbe()());
    bool loaded = false;
    // This walks the objects loaded into the test process, not into the game's binary. The C
    // interface takes a plain function pointer, so the lambda captures nothing and receives the
    // flag through `found`. Returning 0 continues the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, httpsModuleFile)) *static_cast<bool*>(found) = true;
            return 0;
        },
        &loaded);
    EXPECT_TRUE(loaded) << httpsModuleFile << " was not loaded for the request";
}

}  // namespace
}  // namespace rollway::test
