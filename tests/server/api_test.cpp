// The flows the game makes, through the API of a running rollway-server (SQLite, a free
// port): a device logs in and finds its account again, looks a name up, registers it,
// posts scores and reads the top ten and the rows around it.

#include <gtest/gtest.h>

#include "server/support/ApiClient.h"
#include "server/support/ServerProcess.h"

namespace rollway::test {
namespace {

using nlohmann::json;

// A fresh server and an empty database for each test, since googletest builds a new fixture every
// time, so no test sees another's accounts or scores. The members' order matters: the server's
// command line needs the folder and the client needs the server's port, and destruction runs the
// other way round.
struct RunningServer : ::testing::Test {
    TempDir dir;
    ServerProcess server{{"--db", dir.file("board.db"), "--rate-limit", "0"}};
    ApiClient api{server.port()};

    // Port 0 stands for a server that did not come up. A fatal failure here makes googletest skip
    // the test's body, so the requests are not sent to nowhere, and the server's own output tells
    // why.
    void SetUp() override { ASSERT_NE(server.port(), 0) << server.output(); }
    // Stopping is part of every test on this fixture: a server that answered each request rightly
    // but ends with a status other than 0 still fails it.
    void TearDown() override {
        auto end = server.stop();
        EXPECT_EQ(end.status, 0) << end.output;
    }
};

TEST_F(RunningServer, ALoginCreatesTheAccountAndASecondLoginReturnsItWithItsName) {
    Reply first = api.post("/v1/login", R"({"custom_id": "device-1", "create": true})");
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_EQ(first.contentType, "application/json");
    EXPECT_TRUE(first.body["profile"]["display_name"].is_null()) << "a new account has no name";
    EXPECT_EQ(first.body["expires_in"], 86400);
    std::string ticket = first.body["ticket"];
    // 256 bits at 6 bits a character fill 42 characters (252 bits) and leave 4 bits for one more:
    // 43, with no padding characters.
    EXPECT_EQ(ticket.size(), 43u) << "256 bits in base64url";

    EXPECT_EQ(api.rename(ticket, "Rolly").status, 200);
    Reply second = api.post("/v1/login", R"({"custom_id": "device-1", "create": true})");
    ASSERT_EQ(second.status, 200);
    EXPECT_EQ(second.body["profile"]["display_name"], "Rolly") << "the same account, with the name it registered";
    EXPECT_NE(second.body["ticket"], ticket) << "each login brings a fresh ticket";
    EXPECT_EQ(api.get("/v1/leaderboards/Leaderboard", ticket).status, 200) << "and the earlier one still works";

    // With create false the login only looks for the account, so a device the server has not seen
    // gets a 404 instead of a new account.
    Reply unknown = api.post("/v1/login", R"({"custom_id": "device-2", "create": false})");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.code(), "not_found");
}

// Two accounts are needed: ann owns the name, while bob looks it up and tries to take it. The
// comparison ignores case but the spelling that was registered is kept, so both are checked for
// every form asked.
TEST_F(RunningServer, ANameIsLookedUpRegisteredAndThenTakenInAnyCase) {
    std::string ann = api.login("ann"), bob = api.login("bob");
    Reply free = api.get("/v1/accounts?display_name=Rolly", ann);
    EXPECT_EQ(free.status, 404);
    EXPECT_EQ(free.code(), "not_found");

    Reply registered = api.rename(ann, "Rolly");
    ASSERT_EQ(registered.status, 200) << registered.text;
    EXPECT_EQ(registered.body["display_name"], "Rolly");

    for (const char* asked : {"Rolly", "rolly", "ROLLY"}) {
        SCOPED_TRACE(asked);
        Reply found = api.get(std::string("/v1/accounts?display_name=") + asked, bob);
        EXPECT_EQ(found.status, 200);
        EXPECT_EQ(found.body["display_name"], "Rolly") << "as it was registered";
        Reply taken = api.rename(bob, asked);
        EXPECT_EQ(taken.status, 409);
        EXPECT_EQ(taken.code(), "name_taken");
    }
    // The search for a taken name has to leave out the caller's own account, or this would meet
    // "Rolly" and answer 409.
    EXPECT_EQ(api.rename(ann, "rOLLy").status, 200) << "its owner may change its case";
    EXPECT_EQ(api.rename(bob, "Zoë the 2nd").status, 200);
    // Ignoring case reaches past ASCII: Ë has to match the registered ë. The name goes through
    // encodeUrl because spaces and non-ASCII bytes cannot stand as they are in a query.
    EXPECT_EQ(api.get("/v1/accounts?display_name=" + encodeUrl("ZOË THE 2ND"), ann).body["display_name"],
              "Zoë the 2nd");
}

// The posts go to one account in order, so each expected value depends on those before it: 300
// after 500 leaves 500, and 0 after 800 leaves 800. A lower score is no error; it gets a 200 and
// the reply carries the best kept, not the value posted.
TEST_F(RunningServer, TheStatisticKeepsEachPlayersBest) {
    std::string ticket = api.login("ann");
    struct Post {
        long long value;
        long long kept;
    } posts[] = {{500, 500}, {300, 500}, {500, 500}, {800, 800}, {0, 800}};
    for (const auto& p : posts) {
        SCOPED_TRACE(p.value);
        Reply r = api.postScore(ticket, p.value);
        ASSERT_EQ(r.status, 200) << r.text;
        EXPECT_EQ(r.body["statistics"][0]["name"], "Leaderboard");
        EXPECT_EQ(r.body["statistics"][0]["value"], p.kept);
    }
    // Five posts still make one row, because the board holds one entry for a player and not one
    // for a post.
    auto board = rows(api.top(ticket));
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].second, 800);
}

TEST_F(RunningServer, TheTopTenIsBestFirstTiesToTheEarlierScoreAndNeverMoreThanTen) {
    // Twelve players: p0..p11 post 100, 110, ... ; t1 and t2 tie at 150 (t1 first).
    std::vector<std::string> tickets;
    // The posts must go out one after another, as ties are settled by who scored first. player5
    // reaches 150 here (100 + 10 * 5), before t1 and t2 do, and so leads the three that share it.
    for (int i = 0; i < 12; ++i) {
        tickets.push_back(api.login("p" + std::to_string(i)));
        ASSERT_EQ(api.rename(tickets.back(), "player" + std::to_string(i)).status, 200);
        ASSERT_EQ(api.postScore(tickets.back(), 100 + 10 * i).status, 200);
    }
    std::string t1 = api.login("t1"), t2 = api.login("t2");
    api.rename(t1, "tie-first");
    api.rename(t2, "tie-second");
    api.postScore(t1, 150);
    api.postScore(t2, 150);

    Reply top = api.get("/v1/leaderboards/Leaderboard?start=0&max=10", tickets[0]);
    ASSERT_EQ(top.status, 200) << top.text;
    auto board = rows(top);
    using Rows = std::vector<std::pair<std::string, long long>>;
    // Fourteen players have posted, so the cut falls after player4 with 140; player3 down to
    // player0 are the four rows left for the next page.
    EXPECT_EQ(board, (Rows{{"player11", 210}, {"player10", 200}, {"player9", 190}, {"player8", 180},
                           {"player7", 170}, {"player6", 160}, {"player5", 150}, {"tie-first", 150},
                           {"tie-second", 150}, {"player4", 140}}));
    // Positions count from 0 and run straight on through a tie: the three players at 150 stand at
    // 6, 7 and 8 and do not share one place.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(top.body["entries"][std::size_t(i)]["position"], i);
    EXPECT_EQ(rows(api.get("/v1/leaderboards/Leaderboard", tickets[0])), board) << "ten is the default";
    auto rest = rows(api.top(tickets[0], 10, 10));
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_EQ(rest.back(), (std::pair<std::string, long long>{"player0", 100}));
    // Ten is only the default length: a larger max brings all fourteen rows.
    EXPECT_EQ(rows(api.top(tickets[0], 0, 100)).size(), 14u);

    // A post through this server shows at once (the cached top is dropped).
    api.postScore(tickets[0], 1000);
    // The reads above have already asked for the top, so an answer remembered from before the post
    // would still show player11 with 210 here. player0 goes from last place to first.
    EXPECT_EQ(rows(api.top(tickets[0], 0, 1))[0], (std::pair<std::string, long long>{"player0", 1000}));
}

TEST_F(RunningServer, AroundMeShowsTheCallersPositionAndItsNeighbours) {
    std::vector<std::string> tickets;
    for (int i = 0; i < 12; ++i) {
        tickets.push_back(api.login("p" + std::to_string(i)));
        api.rename(tickets.back(), "player" + std::to_string(i));
        api.postScore(tickets.back(), 1000 - i);   // p<i> stands at position i
    }
    // first is the position expected in the first row and count the number of rows. The caller
    // sits in the middle where there is room: player 6 with max 5 gets 4 to 8. At an end the
    // window slides instead of shrinking: player 0 gets 0 to 4 and player 11 gets 7 to 11. A max
    // of 100 is cut to the twelve players there are.
    struct Case {
        int player;
        int max;
        int first;
        std::size_t count;
    } cases[] = {{6, 5, 4, 5}, {0, 5, 0, 5}, {11, 5, 7, 5}, {3, 1, 3, 1}, {5, 100, 0, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.player) + " max " + std::to_string(c.max));
        Reply r = api.get("/v1/leaderboards/Leaderboard/around-me?max=" + std::to_string(c.max),
                          tickets[std::size_t(c.player)]);
        ASSERT_EQ(r.status, 200) << r.text;
        EXPECT_EQ(r.body["position"], c.player);
        ASSERT_EQ(r.body["entries"].size(), c.count);
        EXPECT_EQ(r.body["entries"][0]["position"], c.first);
        // The caller's own row is found by its distance from the first one: index 2 for player 6
        // (6 - 4), index 4 for player 11 (11 - 7).
        EXPECT_EQ(r.body["entries"][std::size_t(c.player - c.first)]["display_name"],
                  "player" + std::to_string(c.player));
    }
    Reply defaults = api.get("/v1/leaderboards/Leaderboard/around-me", tickets[6]);
    EXPECT_EQ(defaults.body["entries"].size(), 5u) << "five rows by default";

    // Logging in alone puts nobody on the board, and asking for one's place then is a plain 200
    // with nothing in it, not a 404.
    Reply newcomer = api.get("/v1/leaderboards/Leaderboard/around-me", api.login("new"));
    ASSERT_EQ(newcomer.status, 200);
    EXPECT_TRUE(newcomer.body["position"].is_null()) << "no position before a first post";
    EXPECT_TRUE(newcomer.body["entries"].empty());
}

// A score of 0 counts as a post and makes a row, unlike a login with no post at all. The missing
// name comes as null, which a reader of the board has to expect.
TEST_F(RunningServer, APlayerWithoutANameIsListedWithoutOne) {
    std::string ticket = api.login("nameless");
    api.postScore(ticket, 0);   // the game posts 0 right after a registration, even a failed one
    Reply top = api.top(ticket);
    ASSERT_EQ(top.body["entries"].size(), 1u);
    EXPECT_TRUE(top.body["entries"][0]["display_name"].is_null());
    EXPECT_EQ(top.body["entries"][0]["value"], 0);
}

TEST_F(RunningServer, TheHealthCheckAndThePageNeedNoTicket) {
    Reply health = api.get("/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body["status"], "ok");
    Reply page = api.get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    // This text depends on the database being new: one posted score would put a row in its place.
    EXPECT_NE(page.text.find("No scores yet"), std::string::npos);
}

}  // namespace
}  // namespace rollway::test

namespace rollway::test {
namespace {

// A server with a ceiling of 400 points a second of a run's time (the default allows the
// missions' top multiplier).
struct RunsServer : ::testing::Test {
    TempDir dir;
    // The ceiling is set here so that the scores below can be judged against a known rate,
    // whatever the server's default is.
    ServerProcess server{{"--db", dir.file("board.db"), "--rate-limit", "0", "--points-per-second", "400"}};
    ApiClient api{server.port()};
    void SetUp() override { ASSERT_NE(server.port(), 0) << server.output(); }
};

TEST_F(RunsServer, ARunsBestIsWeighedAgainstItsTimeAndPostsOnce) {
    std::string ann = api.login("ann"), bob = api.login("bob");
    ASSERT_EQ(api.rename(ann, "Ann").status, 200);
    Reply run = api.startRun(ann, "jungle");
    ASSERT_EQ(run.status, 200) << run.text;
    long long id = run.body["run_id"].get<long long>();
    // The cases share one server and one run, so their order is part of the test. The refusals
    // before "a real run's best" must not use the run up, or its 640 would be refused too; once
    // that is accepted, 641 on the same run gets 409. At 400 points a second 2147483647 would take
    // about 62 days, while 640 is 1.6 seconds' worth and is expected to pass with no wait before
    // it.
    struct Case {
        const char* what;
        std::string ticket;
        std::string body;
        int status;
        const char* code;
    } cases[] = {
        {"first place at once", ann, R"({"run_id": )" + std::to_string(id) + R"(, "statistics": [{"name": "Leaderboard", "value": 2147483647}]})", 422, "implausible_score"},
        {"no run", ann, R"({"statistics": [{"name": "Leaderboard", "value": 50}]})", 400, "invalid_request"},
        {"a run id as text", ann, R"({"run_id": "1", "statistics": [{"name": "Leaderboard", "value": 50}]})", 400, "invalid_request"},
        {"another player's run", bob, R"({"run_id": )" + std::to_string(id) + R"(, "statistics": [{"name": "Leaderboard", "value": 50}]})", 404, "unknown_run"},
        {"a real run's best", ann, R"({"run_id": )" + std::to_string(id) + R"(, "statistics": [{"name": "Leaderboard", "value": 640}]})", 200, ""},
        {"the same run twice", ann, R"({"run_id": )" + std::to_string(id) + R"(, "statistics": [{"name": "Leaderboard", "value": 641}]})", 409, "run_posted"},
        {"zero puts a player on the board without a run", bob, R"({"statistics": [{"name": "Leaderboard", "value": 0}]})", 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bodies are sent as written, not built by the client's helpers, so that a missing run
        // id or one given as text can reach the server.
        Reply r = api.post("/v1/me/statistics", c.body, c.ticket);
        EXPECT_EQ(r.status, c.status) << r.text;
        EXPECT_EQ(r.code(), c.code);
        // The board can be expected empty only because this case comes first, before any accepted
        // post.
        if (c.status == 422) {
            EXPECT_EQ(rows(api.top(ann)).size(), 0u) << "nothing changed";
            EXPECT_TRUE(api.get("/v1/leaderboards/Leaderboard/around-me", ann).body["position"].is_null());
        }
    }
    Reply top = api.top(ann);
    ASSERT_EQ(top.body["entries"].size(), 2u);
    EXPECT_EQ(top.body["entries"][0]["value"], 640);
    EXPECT_EQ(top.body["entries"][0]["metadata"]["environment"], "jungle") << "the run's road";
    // Bob's 0 was posted without a run, so there is no road to show and the key is left out
    // altogether.
    EXPECT_FALSE(top.body["entries"][1].contains("metadata"));
    Reply week = api.get("/v1/leaderboards/Leaderboard?period=week", ann);
    ASSERT_EQ(week.status, 200);
    EXPECT_EQ(week.body["entries"].size(), 2u) << "this week's board has the same posts";
    EXPECT_EQ(api.get("/v1/leaderboards/Leaderboard/around-me?period=week", bob).body["position"], 1);
    // The database began with this test, so the week before has no posts.
    EXPECT_EQ(api.get("/v1/leaderboards/Leaderboard?period=last_week", ann).body["entries"].size(), 0u);
    EXPECT_EQ(api.get("/v1/leaderboards/Leaderboard?period=month", ann).status, 400);
    EXPECT_EQ(api.post("/v1/me/runs", R"({"environment": 5})", ann).status, 400);
    EXPECT_EQ(api.post("/v1/me/runs", R"({"environment": ")" + std::string(40, 'x') + R"("})", ann).status, 400);
    EXPECT_EQ(api.post("/v1/me/runs", "", "").status, 401);

    // A post hands on the run going on after a revive; it posts once too.
    Reply again = api.postRun(bob, api.startRun(bob).body["run_id"].get<long long>(), 300);
    ASSERT_EQ(again.status, 200) << again.text;
    // The reply to a post carries the id for the rest of the run. It has to differ from the one
    // just posted, which is used up: 400 is accepted on it, and 500 is then refused like any
    // second post.
    long long goingOn = again.body["run_id"].get<long long>();
    EXPECT_EQ(api.postRun(bob, goingOn, 400).status, 200);
    EXPECT_EQ(api.postRun(bob, goingOn, 500).status, 409);
}

}  // namespace
}  // namespace rollway::test
