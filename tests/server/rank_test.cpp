// Positions and pages of a big board, read in logarithmic time, stay exact: on SQLite (the
// index in memory) and on PostgreSQL with Redis (the shared index). A board of 100k
// players filled straight into the database, then posts through the store; every answer
// is checked against the order computed here from the database's own rows. Then the
// failures: Redis killed and back empty, a node killed under posts and started again.

#include <algorithm>
#include <atomic>
#include <csignal>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "PgStore.h"
#include "RedisBoard.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/SqliteStore.h"
#include "server/support/ApiClient.h"
#include "server/support/TempPostgres.h"
#include "server/support/TempRedis.h"

namespace rollway::test {
namespace {

using namespace rollway::leaderboard;

// The tests take ids 1 to boardSize as the filled accounts. Account N has the custom id dN and the
// display name pN, and the checks match answers to rows by that name.
constexpr int boardSize = 100'000;
// The fill gives account id the value (id * 7919) % 20011. The two numbers share no factor, so any
// 20,011 consecutive ids take each value once, and 100,000 ids leave 19,956 values with five
// holders and 55 with four.
constexpr int distinctValues = 20'011;   // many equal values: their order is the seq's

// The redis kind is PostgreSQL holding the rows with Redis holding the index, so both servers must
// be there for it.
enum class Kind { sqlite, redis };

// One row as the database keeps it.
struct Row {
    AccountId account;
    std::int64_t value;
    std::int64_t seq;
};

// The board's order: higher values first, equal values by when they were reached.
std::vector<Row> ordered(std::vector<Row> rows) {
    // std::sort is not stable, so seq must settle equal values. Value 30 with seq 9 comes before
    // value 20 with seq 2, which comes before value 20 with seq 5.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.value != b.value ? a.value > b.value : a.seq < b.seq;
    });
    return rows;
}

// Reads psql's bare output, one account|value|seq to a line. A line that does not give three
// numbers is dropped without a word, so a failed query shows up as too few rows.
std::vector<Row> parseRows(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Row r{};
        if (std::sscanf(line.c_str(), "%ld|%ld|%ld", &r.account, &r.value, &r.seq) == 3) rows.push_back(r);
    }
    return rows;
}

class Ranks : public ::testing::TestWithParam<Kind> {
protected:
    // The rows go in past the store, and store_ is opened only afterwards, so its index has to
    // come from rows that were already there. A skip or a failed ASSERT in here keeps the test
    // body from running.
    void SetUp() override {
        if (GetParam() == Kind::sqlite) {
            // The temporary store is destroyed at the end of this statement, so the raw connection
            // below fills the file with no store open on it.
            SqliteStore{file()};   // the schema
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
            // Ids 1, 2 and 3 get the values 7919, 15838 and 3746, and id 20012 gets 7919 again.
            // The seq numbers follow a scrambled order of the ids, so an index that broke ties by
            // account id would give wrong positions.
            std::string sql =
                "BEGIN;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(boardSize) +
                ") INSERT INTO accounts(id, custom_id, display_name, name_key, created_at)"
                " SELECT i, 'd' || i, 'p' || i, 'p' || i, 0 FROM n;"
                "INSERT INTO scores(account_id, value, seq) SELECT id, (id * 7919) % " +
                std::to_string(distinctValues) +
                ", ROW_NUMBER() OVER (ORDER BY (id * 2654435761) % 4294967311) FROM accounts;"
                "COMMIT;";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            sqlite3_close(db);
            store_ = std::make_unique<SqliteStore>(file());
            return;
        }
        pg_ = std::make_unique<TempPostgres>();
        // A machine without the server skips the test, while a server that is installed but does
        // not come up fails it.
        if (!pg_->installed()) GTEST_SKIP() << pg_->why();
        ASSERT_TRUE(pg_->ready()) << pg_->why();
        redis_ = std::make_unique<TempRedis>();
        if (!redis_->installed()) GTEST_SKIP() << redis_->why();
        ASSERT_TRUE(redis_->ready()) << redis_->why();
        // Opened before the fill, because the psql statements below insert into the tables and
        // draw from the sequence that this store sets up.
        pgStore_ = std::make_unique<server::PgStore>(pg_->url(), 8);
        // The seq numbers are drawn in the order of md5(id), so here too equal values do not stand
        // in id order.
        ASSERT_EQ(psql("INSERT INTO accounts(custom_id, display_name, name_key, created_at)"
                       " SELECT 'd' || i, 'p' || i, 'p' || i, 0 FROM generate_series(1, " +
                       std::to_string(boardSize) +
                       ") i;"
                       "INSERT INTO scores(account_id, value, seq)"
                       " SELECT id, (id * 7919) % " +
                       std::to_string(distinctValues) +
                       ", nextval('score_seq') FROM (SELECT id FROM accounts ORDER BY md5(id::text)) a;")
                      .status,
                  0);
        store_ = openRedisBoard();
    }

    std::string file() const { return dir_.file("board.db"); }

    // With -At psql prints rows without headers or padding and puts | between the fields, which is
    // the form parseRows reads.
    Finished psql(const std::string& sql) {
        return runCommand({pg_->tool("psql"), "-d", pg_->url(), "-At", "-v", "ON_ERROR_STOP=1", "-c", sql});
    }

    std::unique_ptr<LeaderboardStore> openRedisBoard() {
        return std::make_unique<server::RedisBoard>(*pgStore_, *server::parseRedisUrl(redis_->url()));
    }
    // Valid only for Kind::redis. On SQLite store_ holds a SqliteStore, and using it through this
    // cast would be undefined behaviour, so callers check GetParam() first.
    server::RedisBoard& redisBoard() { return static_cast<server::RedisBoard&>(*store_); }

    // The database's rows, read past the store.
    std::vector<Row> rowsNow() {
        // The rows come from PostgreSQL and not from Redis, so the expected order does not depend
        // on the index under test.
        if (GetParam() == Kind::redis) return parseRows(psql("SELECT account_id, value, seq FROM scores").output);
        std::vector<Row> rows;
        sqlite3* db = nullptr;
        // A second, read-only connection: it sees what has been committed to the file and cannot
        // change what the store works on.
        sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT account_id, value, seq FROM scores", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.push_back(Row{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)});
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }

    // Positions of a spread of players, pages from the top, the middle and the end, and
    // the rows around players, all as the reference orders them.
    void expectTheBoardAsOrdered(LeaderboardStore& store, const std::vector<Row>& board) {
        const auto n = std::int64_t(board.size());
        // With 100,000 rows the step is 200, so positions 0, 200 and on to 99,800 are asked for,
        // 500 in all. The board needs at least 499 rows, or the step would be 0 and the loop would
        // never end.
        for (std::int64_t i = 0; i < n; i += n / 499) {
            ASSERT_EQ(store.position(board[std::size_t(i)].account), i) << "account " << board[std::size_t(i)].account;
        }
        EXPECT_EQ(store.position(board.back().account), n - 1);
        // The starts include the last full page (n - 100), a page with a single row (n - 1) and a
        // start just past the end (n), which must give an empty page and not an error.
        for (std::int64_t start : {std::int64_t(0), std::int64_t(1), std::int64_t(99), n / 2, n / 2 + 37, n - 100,
                                   n - 1, n}) {
            SCOPED_TRACE("page from " + std::to_string(start));
            auto page = store.top(start, 100);
            ASSERT_EQ(std::int64_t(page.size()), std::min<std::int64_t>(100, n - start));
            for (std::size_t k = 0; k < page.size(); ++k) {
                const Row& want = board[std::size_t(start) + k];
                ASSERT_EQ(page[k].position, start + std::int64_t(k));
                ASSERT_EQ(page[k].value, want.value);
                ASSERT_EQ(page[k].displayName, "p" + std::to_string(want.account));
            }
        }
        // The rows around a player are asked of Leaderboard, which works on top of the store, so
        // this checks the two together.
        Leaderboard rules(store);
        for (std::int64_t i : {std::int64_t(0), n / 3, n - 1}) {
            auto around = rules.around(board[std::size_t(i)].account, 5);
            ASSERT_EQ(around.position, i);
            ASSERT_EQ(around.entries.size(), 5u);
            // Five rows are centred on the player and pushed inward at the ends. For n = 100,000,
            // position 0 gives first 0, position 33,333 gives 33,331, and position 99,999 gives
            // 99,995 instead of 99,997.
            std::int64_t first = std::clamp<std::int64_t>(i - 2, 0, n - 5);
            for (std::size_t k = 0; k < 5; ++k)
                EXPECT_EQ(around.entries[k].displayName, "p" + std::to_string(board[std::size_t(first) + k].account));
        }
    }

    // Players raised at random by several threads at once, many to values already held.
    void raiseAtRandom(LeaderboardStore& store, int posts, unsigned seed) {
        std::vector<std::thread> posters;
        for (int t = 0; t < 8; ++t)
            posters.emplace_back([&, t] {
                // Each thread has a generator of its own, since one shared by all would be a data
                // race. The draws repeat from run to run but the interleaving does not, so callers
                // read the resulting order from the database.
                std::mt19937 random(seed + unsigned(t));
                // Values run from 0 to 20,510 while the fill stops at 20,010, so some posts land
                // above the whole filled board and many are too low to change anything.
                for (int k = 0; k < posts / 8; ++k)
                    store.recordBest(AccountId(1 + random() % boardSize), std::int32_t(random() % (distinctValues + 500)));
            });
        for (auto& p : posters) p.join();
    }

    TempDir dir_;
    std::unique_ptr<TempPostgres> pg_;
    std::unique_ptr<TempRedis> redis_;
    std::unique_ptr<server::PgStore> pgStore_;
    std::unique_ptr<LeaderboardStore> store_;
};

TEST_P(Ranks, PositionsAndPagesOfABigBoardAreExactBeforeAndAfterPosts) {
    if (GetParam() == Kind::redis) {
        // Positions may also be answered by PostgreSQL when Redis is not ranking. Without this
        // check the test could pass without touching the index.
        ASSERT_TRUE(redisBoard().ranking()) << "the board was copied into Redis";
    }
    auto board = ordered(rowsNow());
    // rowsNow() does not report a failed read, so the count is what catches one.
    ASSERT_EQ(board.size(), std::size_t(boardSize));
    expectTheBoardAsOrdered(*store_, board);

    raiseAtRandom(*store_, 4000, 1);
    expectTheBoardAsOrdered(*store_, ordered(rowsNow()));
    EXPECT_FALSE(store_->position(AccountId(boardSize + 5))) << "no post, no position";
}

TEST_P(Ranks, RanksComeBackRightAfterTheStoreOrItsIndexIsKilled) {
    if (GetParam() == Kind::sqlite) {
        // The index is built again from the file, with the posts acknowledged before.
        raiseAtRandom(*store_, 800, 2);
        // The old store is closed before the new one opens, so nothing but the file carries the
        // posts over.
        store_.reset();
        store_ = std::make_unique<SqliteStore>(file());
        expectTheBoardAsOrdered(*store_, ordered(rowsNow()));
        return;
    }
    redis_->kill9();
    // Redis away: posts are still kept, and ranks are answered (by PostgreSQL), exact.
    raiseAtRandom(*store_, 400, 3);
    EXPECT_FALSE(redisBoard().ranking());
    auto board = ordered(rowsNow());
    // Every 5,000th position is asked for, 20 in all.
    for (std::size_t i = 0; i < board.size(); i += board.size() / 20)
        ASSERT_EQ(store_->position(board[i].account), std::int64_t(i));

    ASSERT_TRUE(redis_->restart());
    // The copy must also hold the 400 posts made while Redis was away, which the full comparison
    // below shows.
    ASSERT_TRUE(redisBoard().waitRanking(30'000)) << "the board was copied into the Redis that came back empty";
    expectTheBoardAsOrdered(*store_, ordered(rowsNow()));

    // Killed and back empty while the node stays up and nobody reads: its keeper sees it.
    redis_->kill9();
    ASSERT_TRUE(redis_->restart());
    raiseAtRandom(*store_, 400, 4);
    // This wait alone could be met before the loss has been noticed, so it is repeated after a
    // pause.
    ASSERT_TRUE(redisBoard().waitRanking(30'000));
    std::this_thread::sleep_for(1500ms);   // long enough for the keeper to look once more
    ASSERT_TRUE(redisBoard().waitRanking(30'000));
    expectTheBoardAsOrdered(*store_, ordered(rowsNow()));
}

// A node killed under posts: started again on the same store (and the same Redis), the
// positions it answers are those of the rows the database kept.
TEST_P(Ranks, ANodeKilledUnderPostsAnswersRightPositionsWhenStartedAgain) {
    std::vector<std::string> args = GetParam() == Kind::sqlite
                                        ? std::vector<std::string>{"--db", file()}
                                        : std::vector<std::string>{"--postgres", pg_->url(), "--redis", redis_->url()};
    // A poster thread ends at its first reply other than 200, so a rate limit would cut the load
    // short.
    args.insert(args.end(), {"--rate-limit", "0"});
    // The test's own store is closed so that the node alone serves the board. rowsNow() still
    // works, since it does not go through store_.
    store_.reset();
    auto node = std::make_unique<ServerProcess>(args);
    ASSERT_NE(node->port(), 0) << node->output();
    ApiClient api(node->port());
    constexpr int players = 12;
    std::vector<std::string> tickets;
    for (int i = 1; i <= players; ++i) tickets.push_back(api.login("d" + std::to_string(i * 997)));
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (int i = 0; i < players; ++i)
        load.emplace_back([&, i] {
            // The first value, 20,011 + i, is above all filled ones and each next is 7 higher, so
            // every post is a new best. Threads 0 and 7 both reach 20,018, which makes ties at the
            // top too.
            for (long long v = distinctValues + i; !stop; v += 7)
                if (api.postScore(tickets[std::size_t(i)], v).status != 200) return;
        });
    std::this_thread::sleep_for(1200ms);
    // The kill comes before stop is set, so posts are still under way when the node dies. Those
    // posts may or may not have been kept, so the expected order is read from the database
    // afterwards.
    node->kill9();
    stop = true;
    for (auto& t : load) t.join();

    node = std::make_unique<ServerProcess>(args);
    ASSERT_NE(node->port(), 0) << node->output();
    ApiClient again(node->port());
    auto board = ordered(rowsNow());
    // Indexed by account id, with -1 for an account that has no row. Ids start at 1, so element 0
    // stays unused.
    std::vector<std::int64_t> positionOf(boardSize + 1, -1);
    for (std::size_t i = 0; i < board.size(); ++i) positionOf[std::size_t(board[i].account)] = std::int64_t(i);
    for (int i = 1; i <= players + 3; ++i) {
        // The first twelve are the accounts that posted. For i = 13, 14 and 15 it gives 50,000,
        // 33,333 and 25,000, which did not post but may have been pushed down by those that did.
        int account = i <= players ? i * 997 : boardSize / (i - players + 1);
        SCOPED_TRACE("account " + std::to_string(account));
        std::string ticket = again.login("d" + std::to_string(account));
        Reply around = again.get("/v1/leaderboards/Leaderboard/around-me?max=3", ticket);
        ASSERT_EQ(around.status, 200) << around.text;
        ASSERT_EQ(around.body["position"].get<std::int64_t>(), positionOf[std::size_t(account)]);
        // The window's start is taken from the reply, so the loop checks that three neighbouring
        // rows agree with the database, not where the window begins.
        auto first = around.body["entries"][0]["position"].get<std::int64_t>();
        ASSERT_EQ(around.body["entries"].size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            const Row& want = board[std::size_t(first) + k];
            EXPECT_EQ(around.body["entries"][k]["display_name"], "p" + std::to_string(want.account));
            EXPECT_EQ(around.body["entries"][k]["value"].get<std::int64_t>(), want.value);
        }
    }
    EXPECT_EQ(node->stop().status, 0);
}

TEST(RedisAddress, IsHostPortAndDatabaseWithThePasswordFromTheEnvironmentOnly) {
    // The host, port and db of a refused address are placeholders that the loop does not read.
    // Accepted addresses without a port or database get 6379 and 0.
    struct Case {
        const char* url;
        bool valid;
        const char* host;
        int port;
        int db;
    } cases[] = {
        {"redis://127.0.0.1:6380", true, "127.0.0.1", 6380, 0},
        {"redis://cache.internal", true, "cache.internal", 6379, 0},
        {"redis://cache.internal:6379/3", true, "cache.internal", 6379, 3},
        {"redis://[::1]:6379", true, "::1", 6379, 0},
        {"redis://:secret@cache:6379", false, "", 0, 0},   // a password stays out of the command line
        {"http://cache:6379", false, "", 0, 0},
        {"redis://", false, "", 0, 0},
        {"redis://cache:0", false, "", 0, 0},
        {"redis://cache:70000", false, "", 0, 0},
        {"redis://cache:6379/16", false, "", 0, 0},
        {"redis://cache:63x9", false, "", 0, 0},
    };
    ::unsetenv("ROLLWAY_REDIS_PASSWORD");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto address = server::parseRedisUrl(c.url);
        ASSERT_EQ(address.has_value(), c.valid);
        if (!address) continue;
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->db, c.db);
        EXPECT_EQ(address->password, "");
    }
    ::setenv("ROLLWAY_REDIS_PASSWORD", "s3cret", 1);
    // The variable is set after the earlier calls and still takes effect, so it has to be read at
    // each parse and not once for the process.
    EXPECT_EQ(server::parseRedisUrl("redis://cache")->password, "s3cret");
    ::unsetenv("ROLLWAY_REDIS_PASSWORD");
}

// The generator's names end the test names, as in BothStores/Ranks.…/SQLite, and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothStores, Ranks, ::testing::Values(Kind::sqlite, Kind::redis),
                         [](const auto& info) { return info.param == Kind::sqlite ? "SQLite" : "PostgreSQLWithRedis"; });

}  // namespace
}  // namespace rollway::test
