// Several rollway-server processes on one PostgreSQL database (a server of the test's own)
// serve one board: a name registered through both at the same moment goes to exactly one
// player, and a score posted through one shows in the top ten read through the other within
// a second.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "server/support/ApiClient.h"
#include "server/support/ServerProcess.h"
#include "server/support/TempPostgres.h"

namespace rollway::test {
namespace {

// The database is declared before the two servers, so it is destroyed after them.
struct TwoNodes : ::testing::Test {
    TempPostgres pg;
    std::unique_ptr<ServerProcess> a, b;

    void SetUp() override {
        // A missing PostgreSQL skips the test, but one that is installed and does not start fails
        // it.
        if (!pg.installed()) GTEST_SKIP() << pg.why();
        ASSERT_TRUE(pg.ready()) << pg.why();
        a = std::make_unique<ServerProcess>(std::vector<std::string>{"--postgres", pg.url(), "--rate-limit", "0"});
        b = std::make_unique<ServerProcess>(std::vector<std::string>{"--postgres", pg.url(), "--rate-limit", "0"});
        ASSERT_NE(a->port(), 0) << a->output();
        ASSERT_NE(b->port(), 0) << b->output();
    }
    void TearDown() override {
        for (auto* node : {a.get(), b.get()}) {
            // GoogleTest calls TearDown even when SetUp has skipped or failed, and then one or
            // both servers may not exist.
            if (!node) continue;
            EXPECT_EQ(node->stop().status, 0) << node->output();
        }
    }
};

TEST_F(TwoNodes, ANameRegisteredThroughBothAtOnceGoesToExactlyOnePlayer) {
    ApiClient viaA(a->port()), viaB(b->port());
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Both accounts and the name are new in each round, so no round depends on who won an
        // earlier one.
        std::string ann = viaA.login("ann-" + std::to_string(round));
        std::string bob = viaB.login("bob-" + std::to_string(round));
        // The same name, in two cases, at the same moment.
        std::string name = "Racer" + std::to_string(round);
        std::string upper = "RACER" + std::to_string(round);
        std::atomic<int> ready{0};
        Reply first, second;
        std::thread t1([&] {
            // Each thread reports in and then spins until both have, so the two requests leave as
            // close together as possible. Sleeping here would spread them apart.
            ++ready;
            while (ready < 2) {}
            first = viaA.rename(ann, name);
        });
        std::thread t2([&] {
            ++ready;
            while (ready < 2) {}
            second = viaB.rename(bob, upper);
        });
        t1.join();
        t2.join();
        // Counts successes and name_taken answers separately: one of each is the only good result.
        // If the loser had failed for another reason, won would be 1 but lost 0.
        int won = (first.status == 200) + (second.status == 200);
        int lost = (first.code() == "name_taken") + (second.code() == "name_taken");
        EXPECT_EQ(won, 1) << first.text << " / " << second.text;
        EXPECT_EQ(lost, 1) << first.text << " / " << second.text;
        std::string winner = first.status == 200 ? name : upper;
        // Asks for the mixed-case spelling whoever won and expects the winner's own: if RACER7
        // won, a lookup of Racer7 returns RACER7.
        EXPECT_EQ(viaB.get("/v1/accounts?display_name=" + name, bob).body["display_name"], winner);
    }
}

TEST_F(TwoNodes, AScorePostedThroughOneNodeShowsThroughTheOtherWithinASecond) {
    ApiClient viaA(a->port()), viaB(b->port());
    std::string reader = viaA.login("reader");
    std::string poster = viaB.login("poster");
    ASSERT_EQ(viaB.rename(poster, "Far Away").status, 200);
    ASSERT_EQ(viaB.postScore(poster, 100).status, 200);
    // A's cached top now holds 100.
    auto until = std::chrono::steady_clock::now() + 2s;
    while (rows(viaA.top(reader)).empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    // The first node must show the old score before the new one is posted, or the measurement
    // would not show that an existing row gets replaced.
    ASSERT_EQ(rows(viaA.top(reader)).size(), 1u);

    ASSERT_EQ(viaB.postScore(poster, 4321).status, 200);
    // The clock starts once the post has been answered, so the time of the post itself does not
    // count.
    auto posted = std::chrono::steady_clock::now();
    EXPECT_EQ(rows(viaB.top(poster))[0].second, 4321) << "through the same node at once";
    long long seen = 0;
    // Waits up to 3 s although only 1 s is allowed, so that a late update is reported with the
    // time it took.
    while (seen != 4321 && std::chrono::steady_clock::now() - posted < 3s) {
        auto board = rows(viaA.top(reader));
        seen = board.empty() ? 0 : board[0].second;
        if (seen != 4321) std::this_thread::sleep_for(10ms);
    }
    auto took = std::chrono::steady_clock::now() - posted;
    EXPECT_EQ(seen, 4321);
    EXPECT_LE(took, 1000ms) << "the other node showed the post only after "
                             << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    // The ticket was issued by the second node and is used on the first. Position 0 is the top of
    // the board.
    auto mine = viaA.get("/v1/leaderboards/Leaderboard/around-me", poster);
    EXPECT_EQ(mine.body["position"], 0) << "a ticket from one node works on the other";
    EXPECT_EQ(mine.body["entries"][0]["display_name"], "Far Away");
}

}  // namespace
}  // namespace rollway::test
