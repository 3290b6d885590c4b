// A server killed at any moment (SIGKILL, under a load of score posts) loses no post it
// acknowledged: restarted on the same store, every player's best is at least the last value
// the server said it kept. On SQLite and on PostgreSQL.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <httplib.h>

#include "server/support/ApiClient.h"
#include "server/support/ServerProcess.h"
#include "server/support/TempPostgres.h"

namespace rollway::test {
namespace {

// Runs one crash scenario against two stores, with the test parameter choosing the store. Sixteen
// threads post rising scores and note each value the server confirmed; the process is then killed,
// a second one is started with the same arguments, and the stored bests are compared with the
// notes. The store belongs to the fixture and not to the server object, which is what lets it
// outlive the kill.
enum class Kind { sqlite, postgres };

class KilledUnderLoad : public ::testing::TestWithParam<Kind> {
protected:
    // Called for both the first server and the restarted one, so it must name the same store each
    // time. pg_ is set only in the PostgreSQL case, by SetUp.
    std::vector<std::string> storeArgs() {
        if (GetParam() == Kind::sqlite) return {"--db", dir_.file("board.db"), "--rate-limit", "0"};
        return {"--postgres", pg_->url(), "--rate-limit", "0"};
    }
    void SetUp() override {
        if (GetParam() == Kind::postgres) {
            pg_ = std::make_unique<TempPostgres>();
            // A machine without PostgreSQL skips the test, but one that has it and can't get it
            // ready fails.
            if (!pg_->installed()) GTEST_SKIP() << pg_->why();
            ASSERT_TRUE(pg_->ready()) << pg_->why();
        }
    }
    TempDir dir_;
    std::unique_ptr<TempPostgres> pg_;
};

TEST_P(KilledUnderLoad, LosesNoAcknowledgedPost) {
    constexpr int players = 16;
    auto server = std::make_unique<ServerProcess>(storeArgs());
    ASSERT_NE(server->port(), 0) << server->output();
    ApiClient api(server->port());
    std::vector<std::string> tickets;
    for (int i = 0; i < players; ++i) tickets.push_back(api.login("player-" + std::to_string(i)));

    // Each player posts ever higher values on its own connection until the server is gone.
    std::vector<long long> acknowledged(players, 0);
    std::atomic<long long> posts{0};
    std::vector<std::thread> load;
    for (int i = 0; i < players; ++i)
        load.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", api.port());
            client.set_keep_alive(true);
            client.set_read_timeout(5, 0);
            httplib::Headers auth{{"Authorization", "Bearer " + tickets[std::size_t(i)]}};
            // Each score needs a run of its own, opened just before it. The loop has no other end
            // than a failed request or a status other than 200.
            for (long long v = 1;; ++v) {
                auto run = client.Post("/v1/me/runs", auth, "", "application/json");
                if (!run || run->status != 200) return;
                std::string body = R"({"run_id": )" + std::to_string(nlohmann::json::parse(run->body)["run_id"].get<long long>()) +
                                   R"(, "statistics": [{"name": "Leaderboard", "value": )" + std::to_string(v) + "}]}";
                auto r = client.Post("/v1/me/statistics", auth, body, "application/json");
                if (!r || r->status != 200) return;
                // Noted only after the 200 has arrived. Each thread writes its own element, and
                // the main thread reads them after the joins, so no lock is needed.
                acknowledged[std::size_t(i)] = v;
                ++posts;
            }
        });
    std::this_thread::sleep_for(1500ms);
    server->kill9();
    for (auto& t : load) t.join();
    EXPECT_GT(posts, 100) << "too little load to prove anything";

    // The new process starts before the assignment destroys the old server object.
    server = std::make_unique<ServerProcess>(storeArgs());
    ASSERT_NE(server->port(), 0) << server->output();
    ApiClient again(server->port());
    std::string reader = again.login("reader");
    Reply board = again.top(reader, 0, 100);
    ASSERT_EQ(board.body["entries"].size(), std::size_t(players));
    for (int i = 0; i < players; ++i) {
        SCOPED_TRACE("player " + std::to_string(i));
        Reply kept = again.postScore(again.login("player-" + std::to_string(i)), 0);   // 0 changes nothing
        ASSERT_EQ(kept.status, 200);
        // At least, not equal: the kill may fall after a value was stored but before its answer
        // arrived, so with 41 acknowledged the store may hold 42.
        EXPECT_GE(kept.body["statistics"][0]["value"].get<long long>(), acknowledged[std::size_t(i)]);
    }
    EXPECT_EQ(server->stop().status, 0);
}

INSTANTIATE_TEST_SUITE_P(BothStores, KilledUnderLoad, ::testing::Values(Kind::sqlite, Kind::postgres),
                         [](const auto& info) { return info.param == Kind::sqlite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace rollway::test
