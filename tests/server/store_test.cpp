// Both stores behind one interface keep one contract: the same cases run on SQLite and on a
// PostgreSQL server of the test's own. Then each store's own faults: files and databases
// that cannot be used are refused with a clear reason.

#include <atomic>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "PgStore.h"
#include "leaderboard/DisplayName.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/SqliteStore.h"
#include "server/support/TempPostgres.h"

namespace rollway::test {
namespace {

using namespace rollway::leaderboard;

// The unnamed namespace keeps this Kind apart from the one in rank_test.cpp, which has other
// values.
enum class Kind { sqlite, postgres };

// Each test gets a fixture of its own, and with it an empty store in a new folder or a new
// PostgreSQL server, so accounts with the same device name in two tests never meet.
class Store : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::sqlite) {
            store_ = std::make_unique<SqliteStore>(dir_.file("store.db"));
            return;
        }
        pg_ = std::make_unique<TempPostgres>();
        // No PostgreSQL on the machine skips the case; one that is installed but does not start
        // fails it.
        if (!pg_->installed()) GTEST_SKIP() << pg_->why();
        ASSERT_TRUE(pg_->ready()) << pg_->why();
        store_ = std::make_unique<server::PgStore>(pg_->url(), 4);
    }
    // The same store opened again, as a restarted server would.
    std::unique_ptr<LeaderboardStore> reopen() {
        // The old store is closed first, so the new one sees only what was really written. store_
        // is null from here on: a test that calls reopen() must go on with the returned store and
        // not use account() again.
        store_.reset();
        if (GetParam() == Kind::sqlite) return std::make_unique<SqliteStore>(dir_.file("store.db"));
        return std::make_unique<server::PgStore>(pg_->url(), 4);
    }
    // Makes the account at the first call and finds it at later ones, so the same device gives the
    // same id. Threads call it at the same time as well.
    AccountId account(const std::string& device) { return store_->account(device, true)->id; }

    // Members are destroyed in reverse order, so the store closes before the server stops and the
    // folder goes.
    TempDir dir_;
    std::unique_ptr<TempPostgres> pg_;
    std::unique_ptr<LeaderboardStore> store_;
};

TEST_P(Store, AccountsAreFoundByDeviceAndMadeOnce) {
    // With false as the second argument a missing account is only reported. The call must not make
    // one, or every lookup would leave an account behind.
    EXPECT_FALSE(store_->account("dev-a", false));
    auto made = store_->account("dev-a", true);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->displayName);
    EXPECT_EQ(store_->account("dev-a", false)->id, made->id);
    EXPECT_EQ(store_->account("dev-a", true)->id, made->id);
    EXPECT_NE(account("dev-b"), made->id);

    // Eight first logins of one new device at the same moment make one account.
    std::vector<AccountId> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes its own element of a vector that does not grow, so no lock is needed. The
    // joins come before the results are read.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[std::size_t(i)] = account("dev-c"); });
    for (auto& t : threads) t.join();
    for (AccountId id : seen) EXPECT_EQ(id, seen.front());
}

TEST_P(Store, ANameKeyBelongsToOneAccountEvenWhenClaimedAtOnce) {
    AccountId ann = account("ann"), bob = account("bob");
    // The store is given both the name to show and the key that must be unique. It compares keys
    // alone, so what counts as the same name is decided by nameKey().
    EXPECT_EQ(store_->claimDisplayName(ann, "Rolly", nameKey("Rolly")), Claim::claimed);
    EXPECT_EQ(store_->displayNameByKey(nameKey("ROLLY")), "Rolly");
    EXPECT_EQ(store_->claimDisplayName(bob, "rOLLY", nameKey("rOLLY")), Claim::taken);
    // A key held by the same account is no clash, so a player can change the spelling of their own
    // name, and the new spelling replaces the old one.
    EXPECT_EQ(store_->claimDisplayName(ann, "ROLLY", nameKey("ROLLY")), Claim::claimed);
    EXPECT_EQ(store_->account("ann", false)->displayName, "ROLLY");
    EXPECT_FALSE(store_->displayNameByKey(nameKey("Nobody")));

    for (int round = 0; round < 10; ++round) {
        std::vector<AccountId> ids;
        // The accounts are made before the race, so only the claims themselves compete.
        for (int i = 0; i < 6; ++i) ids.push_back(account("r" + std::to_string(round) + "-" + std::to_string(i)));
        std::string name = "Race" + std::to_string(round);
        std::atomic<int> claimed{0};
        // The threads spin on this flag until all six have been started, so their claims overlap
        // instead of running one after another.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (AccountId id : ids)
            threads.emplace_back([&, id] {
                while (!go) std::this_thread::yield();
                if (store_->claimDisplayName(id, name, nameKey(name)) == Claim::claimed) ++claimed;
            });
        go = true;
        for (auto& t : threads) t.join();
        // Zero would mean that the rivals shut each other out, and two or more that the key was
        // checked and written in separate steps.
        EXPECT_EQ(claimed, 1) << "round " << round;
    }
}

TEST_P(Store, TheBestValueStaysAndEqualValuesKeepTheOrderTheyWereReached) {
    AccountId ann = account("ann"), bob = account("bob"), cat = account("cat");
    EXPECT_FALSE(store_->position(ann));
    EXPECT_TRUE(store_->recordBest(ann, 10).improved);
    EXPECT_TRUE(store_->recordBest(bob, 20).improved);
    EXPECT_TRUE(store_->recordBest(cat, 10).improved);
    // A lower post answers with the best that is kept, 20, and not with the 5 just sent.
    Best lower = store_->recordBest(bob, 5);
    EXPECT_EQ(lower.value, 20);
    EXPECT_FALSE(lower.improved);
    // If an equal value were written again it would count as reached later, and ann would drop
    // behind cat in the order checked below.
    EXPECT_FALSE(store_->recordBest(ann, 10).improved) << "an equal value changes nothing";

    // Reads the board as pairs of position and value, so one comparison covers the order and the
    // numbering.
    auto order = [&] {
        std::vector<std::pair<std::int64_t, std::int32_t>> out;
        for (const auto& e : store_->top(0, 10)) out.emplace_back(e.position, e.value);
        return out;
    };
    using Rows = std::vector<std::pair<std::int64_t, std::int32_t>>;
    EXPECT_EQ(order(), (Rows{{0, 20}, {1, 10}, {2, 10}}));
    EXPECT_EQ(store_->position(ann), 1) << "ann reached 10 before cat";
    EXPECT_EQ(store_->position(cat), 2);
    // The improved value counts as reached now, after bob's 20, so the order becomes bob, cat,
    // ann.
    EXPECT_TRUE(store_->recordBest(cat, 20).improved);
    EXPECT_EQ(store_->position(bob), 0) << "bob reached 20 first";
    EXPECT_EQ(store_->position(cat), 1);
    EXPECT_EQ(store_->position(ann), 2);
    // Positions are counted from the top of the whole board, so the only row of a page that starts
    // at 1 has position 1 and not 0.
    auto second = store_->top(1, 1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].position, 1);
    EXPECT_EQ(second[0].value, 20);
    // Three players fill positions 0 to 2, so a page from 3 is empty and not an error.
    EXPECT_TRUE(store_->top(3, 10).empty());
}

TEST_P(Store, ConcurrentPostsKeepTheHighest) {
    AccountId ann = account("ann");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Thread t posts t, t + 8, t + 16 and so on, so together the eight threads send each
            // value from 0 to 399 once. Thread 7 sends 399 as its last.
            for (int v = t; v < 400; v += 8) store_->recordBest(ann, v);
        });
    for (auto& t : threads) t.join();
    // Posting 0 cannot raise the best, so the answer simply reads it back. A store that read the
    // old best and wrote the new one in separate steps could end below 399.
    EXPECT_EQ(store_->recordBest(ann, 0).value, 399);
}

TEST_P(Store, SessionsAreKeptByHashAndOnlyTheNewestFewLive) {
    AccountId ann = account("ann");
    EXPECT_FALSE(store_->session("unknown"));
    // Milliseconds since 1970, late in the year 2096, so these sessions do not end while the test
    // runs.
    std::int64_t far = 4'000'000'000'000;
    store_->addSession("h-past", ann, 1);   // already ended
    // Two more than an account may keep, each ending a millisecond after the one before. h0 and h1
    // must therefore go, and h2 is the oldest that stays.
    for (int i = 0; i < sessionsPerAccount + 2; ++i) store_->addSession("h" + std::to_string(i), ann, far + i);
    auto newest = store_->session("h" + std::to_string(sessionsPerAccount + 1));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->account, ann);
    EXPECT_EQ(newest->expiresAtMs, far + sessionsPerAccount + 1);
    EXPECT_FALSE(store_->session("h-past")) << "an ended session is forgotten at the next login";
    EXPECT_FALSE(store_->session("h0")) << "the oldest live ones give way";
    EXPECT_FALSE(store_->session("h1"));
    // The limit from the other side: dropping one session too many would lose h2.
    EXPECT_TRUE(store_->session("h2"));
}

TEST_P(Store, WhatWasWrittenIsThereWhenTheStoreOpensAgain) {
    AccountId ann = account("ann");
    store_->claimDisplayName(ann, "Annie", nameKey("Annie"));
    store_->recordBest(ann, 1234);
    store_->addSession("hash", ann, 4'000'000'000'000);
    // From here all reads go through the newly opened store, so nothing held in the first one's
    // memory can answer them.
    auto again = reopen();
    EXPECT_EQ(again->account("ann", false)->displayName, "Annie");
    auto top = again->top(0, 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].value, 1234);
    EXPECT_EQ(top[0].displayName, "Annie");
    EXPECT_EQ(again->session("hash")->account, ann);
    EXPECT_NO_THROW(again->ping());
}

// Names kept by the old rules (case alone): the new keys are made once, nobody is renamed,
// and the oldest of the look-alikes keeps the name against newcomers.
TEST_P(Store, NamesKeptBeforeLookAlikesWereKeyedAreRekeyedWithTheirClashesReported) {
    // The order matters: ann's account is the oldest and dan's the newest, and the oldest is to
    // keep the contested key.
    AccountId ann = account("ann");
    AccountId bob = account("bob");
    AccountId cat = account("cat");
    AccountId dan = account("dan");
    // Lowers bytes one at a time, so the Cyrillic letter and the digit 1 keep the look-alikes'
    // keys apart and all four claims succeed. The cast to unsigned char is needed because
    // std::tolower is undefined for negative values.
    auto oldKey = [](std::string name) {
        for (auto& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return name;
    };
    ASSERT_EQ(store_->claimDisplayName(ann, "Rolly", oldKey("Rolly")), Claim::claimed);
    ASSERT_EQ(store_->claimDisplayName(bob, "R\u043elly", oldKey("R\u043elly")), Claim::claimed);
    ASSERT_EQ(store_->claimDisplayName(cat, "Tyre", oldKey("Tyre")), Claim::claimed);
    ASSERT_EQ(store_->claimDisplayName(dan, "Ro1ly", oldKey("Ro1ly")), Claim::claimed);

    Leaderboard board(*store_);
    auto clashes = board.rekeyNames();
    // The names of ann, bob and dan fall on one new key and are reported as one clash with one
    // holder. Tyre gets a new key with no rival and is not reported.
    ASSERT_EQ(clashes.size(), 1u);
    EXPECT_EQ(clashes[0].holder, "Rolly");
    EXPECT_EQ(clashes[0].others, (std::vector<std::string>{"R\u043elly", "Ro1ly"}));
    EXPECT_TRUE(board.rekeyNames().empty()) << "keys made by today's rules are not made again";

    EXPECT_EQ(store_->account("bob", false)->displayName, "R\u043elly") << "nobody is renamed";
    EXPECT_EQ(store_->account("dan", false)->displayName, "Ro1ly");
    EXPECT_EQ(board.find("ROLLY"), "Rolly") << "the oldest holds the key";
    EXPECT_EQ(board.find("TYRE"), "Tyre");
    AccountId eve = account("eve");
    // A newcomer with a zero for the o meets the key that ann kept, so rekeyed names are guarded
    // like newly claimed ones.
    EXPECT_EQ(board.rename(eve, "R0lly").outcome, Rename::taken);
    EXPECT_EQ(board.rename(eve, "Tyr\u0435").outcome, Rename::invalid) << "a Cyrillic e mixed in";
    EXPECT_EQ(board.rename(bob, "Bobby").outcome, Rename::renamed) << "a keyless name may still be changed";
}

// Each look-alike of a taken name is refused, as taken or as invalid; names that only
// share letters stay free. Through the rules on each store.
TEST_P(Store, LookAlikesOfATakenNameAreRefused) {
    Leaderboard board(*store_);
    AccountId ann = account("ann");
    ASSERT_EQ(board.rename(ann, "Rolly").outcome, Rename::renamed);
    // A second taken name, for the case that spells its last letter as e plus a combining accent.
    ASSERT_EQ(board.rename(account("jo"), "Jos\u00e9").outcome, Rename::renamed);
    // One account tries all the names in turn. The refused ones leave it without a name, and from
    // Rollo on each accepted name replaces the one before.
    AccountId bob = account("bob");
    struct Case {
        const char* what;
        std::string name;
        // A name is taken when it is allowed but has the key of a name in use, and invalid when
        // the rules refuse it whoever holds the name.
        Rename outcome;
    } cases[] = {
        {"another case", "rOLLY", Rename::taken},
        {"a soft hyphen", "Rolly\u00ad", Rename::invalid},
        {"a variation selector", "Rolly\ufe0e", Rename::invalid},
        {"a combining grapheme joiner", "Rolly\u034f", Rename::invalid},
        {"a no-break space", "Rolly\u00a0", Rename::taken},
        {"a Cyrillic o", "R\u043elly", Rename::invalid},
        {"fullwidth", "\uff32\uff4f\uff4c\uff4c\uff59", Rename::taken},
        {"mathematical bold", "\U0001d411\U0001d428\U0001d425\U0001d425\U0001d432", Rename::taken},
        {"e and a combining acute", "Jose\u0301", Rename::taken},
        {"combining marks only", "\u0301\u0301\u0301", Rename::invalid},
        {"tag characters", "Rolly\U000E0072\U000E006F", Rename::invalid},
        {"a name of its own", "Rollo", Rename::renamed},
        {"emoji", "\U0001f6de\U0001f6de\U0001f6de", Rename::renamed},
        {"Japanese", "\u30ed\u30fc\u30e9\u30fc", Rename::renamed},
        {"Cyrillic alone", "\u0420\u043e\u043b\u043b\u0438", Rename::renamed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(board.rename(bob, c.name).outcome, c.outcome);
    }
    // None of the attempts, refused or accepted, may have touched the name of the account that
    // holds it.
    auto top = store_->account("ann", false);
    EXPECT_EQ(top->displayName, "Rolly");
    // The name is sent with e and a combining diaeresis as two code points and comes back with the
    // single letter, so one spelling is kept whichever way it was typed.
    auto composed = board.rename(account("zoe"), "Zoe\u0308y");
    EXPECT_EQ(composed.name, "Zo\u00eby") << "kept composed";
}

TEST(Weeks, BeginOnMondayAtMidnightUtc) {
    // This is day 20,822 since 1970. The first Monday was day 4, and (20,822 - 4) / 7 = 2974
    // exactly, so the week begins at this very millisecond.
    constexpr std::int64_t monday = 1'799'020'800'000;   // 2027-01-04 00:00 UTC
    struct Case {
        std::int64_t at;
        std::int64_t week;
    } cases[] = {
        {4 * 86'400'000LL, 0},            // 1970-01-05, the first Monday
        {4 * 86'400'000LL - 1, -1},       // the Sunday before, a millisecond to midnight
        {0, -1},                          // 1970-01-01, a Thursday
        {monday, 2974},
        {monday - 1, 2973},
        {monday + 7 * 86'400'000LL - 1, 2974},
        {monday + 7 * 86'400'000LL, 2975},
    };
    // Times before the first Monday need rounding down: time 0 lies four days before it, and plain
    // integer division would give week 0 instead of -1.
    for (const auto& c : cases) EXPECT_EQ(weekOf(c.at), c.week) << c.at;
}

// The week's board beside all time's, the clock turned by the test: a post counts in both;
// a week later the new week starts empty and the last one is still read; a week after that
// the oldest is gone.
TEST_P(Store, AWeeksBoardStartsEmptyEachMondayAndKeepsTheWeekBefore) {
    std::int64_t now = 1'799'020'800'000 + 3 * 3'600'000;   // Monday 03:00 UTC
    // The clock captures now by reference, so each later change to now moves the board's time
    // without waiting.
    Leaderboard board(*store_, [&] { return now; });
    AccountId ann = account("ann"), bob = account("bob");
    board.rename(ann, "Ann");
    board.rename(bob, "Bob");
    // Turns rows into text such as Bob:900, with an empty name for a player who has none, so a
    // failed comparison prints readable lists.
    auto names = [](const std::vector<Entry>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.displayName.value_or("") + ":" + std::to_string(r.value));
        return out;
    };
    using Names = std::vector<std::string>;
    board.post(ann, 700, "snow");
    board.post(bob, 900);
    board.post(ann, 500);   // lower: changes neither board
    EXPECT_EQ(names(board.top(0, 10, Period::week)), (Names{"Bob:900", "Ann:700"}));
    EXPECT_EQ(names(board.top(0, 10)), (Names{"Bob:900", "Ann:700"}));
    EXPECT_EQ(board.top(0, 10, Period::week)[1].environment, "snow");
    // The position is counted within the week's board: Bob's 900 is ahead, so Ann is at 1.
    EXPECT_EQ(board.around(ann, 1, Period::week).position, 1);

    now += 7 * 86'400'000LL;   // the next Monday
    EXPECT_TRUE(board.top(0, 10, Period::week).empty()) << "a new week starts empty";
    EXPECT_FALSE(board.around(ann, 3, Period::week).position);
    // Nothing was posted since the week turned, so last week's board is found by the clock alone
    // and needs no post to close it.
    EXPECT_EQ(names(board.top(0, 10, Period::lastWeek)), (Names{"Bob:900", "Ann:700"}));
    board.post(ann, 300, "city");   // the week's best, not all time's
    EXPECT_EQ(names(board.top(0, 10, Period::week)), (Names{"Ann:300"}));
    EXPECT_EQ(board.top(0, 10, Period::week)[0].environment, "city");
    EXPECT_EQ(names(board.top(0, 10)), (Names{"Bob:900", "Ann:700"}));
    EXPECT_EQ(board.top(0, 10)[1].environment, "snow") << "all time keeps the road of its best";
    // Five rows are asked for, but only one player has posted this week, so one comes back.
    auto around = board.around(ann, 5, Period::week);
    EXPECT_EQ(around.position, 0);
    EXPECT_EQ(names(around.entries), (Names{"Ann:300"}));

    now += 7 * 86'400'000LL;
    // Bob's 10 is far below his 900 of all time, yet it is his best of the new week and counts
    // there.
    board.post(bob, 10);
    EXPECT_EQ(names(board.top(0, 10, Period::lastWeek)), (Names{"Ann:300"}));
    now += 7 * 86'400'000LL;
    // Now Bob's 10 belongs to last week and his 20 to the current one. Ann's 300 is two weeks old
    // and must no longer show.
    board.post(bob, 20);
    EXPECT_EQ(names(board.top(0, 10, Period::lastWeek)), (Names{"Bob:10"})) << "weeks before the last are forgotten";
}

// A run's best is weighed against the run's time on the clock; a run posts once.
TEST_P(Store, ARunPostsOnceAndNoMoreThanItsTimeAllows) {
    // The limits are worked out in whole points with this, so the tests can sit exactly on the
    // ceiling and one point above it.
    constexpr std::int32_t perSecond = std::int32_t(maxPointsPerSecond);
    std::int64_t now = 1'799'020'800'000;
    Leaderboard board(*store_, [&] { return now; });
    AccountId ann = account("ann"), bob = account("bob");
    RunId run = board.startRun(ann, "desert");
    // The run's age is 60 s and the grace adds 2 s, which is where the factor 62 comes from.
    now += 60'000;   // a minute and the grace: at most perSecond * 62 points
    // The cases run in this order against one run, and each relies on what the earlier ones left.
    // The implausible post must not use the run up, or the next one could not be accepted.
    struct Post {
        const char* what;
        AccountId who;
        RunId run;
        std::int32_t value;
        RunPost outcome;
    } posts[] = {
        {"another player's run", bob, run, 100, RunPost::unknownRun},
        {"a run never started", ann, run + 1000, 100, RunPost::unknownRun},
        {"more than the time allows", ann, run, perSecond * 62 + 1, RunPost::implausible},
        {"the most it allows", ann, run, perSecond * 62, RunPost::posted},
        {"the same run again", ann, run, 10, RunPost::alreadyPosted},
    };
    for (const auto& p : posts) {
        SCOPED_TRACE(p.what);
        auto result = board.postRun(p.who, p.run, p.value);
        EXPECT_EQ(result.outcome, p.outcome);
        if (p.outcome == RunPost::implausible) {
            // The refusal tells the highest value that would have passed, which is the same value
            // that the next case posts.
            EXPECT_EQ(result.ceiling, perSecond * 62);
            EXPECT_TRUE(board.top(0, 10).empty()) << "nothing kept";
            EXPECT_TRUE(board.top(0, 10, Period::week).empty());
        }
    }
    // One row alone: bob's attempt with a run that was not his left nothing on the board.
    auto top = board.top(0, 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].value, perSecond * 62);
    // postRun() is given no environment, so this one was kept with the run since startRun().
    EXPECT_EQ(top[0].environment, "desert");
    EXPECT_EQ(board.top(0, 10, Period::week).size(), 1u);
}

TEST_P(Store, ARunGoingOnAfterARevivePostsWithinTheTimeSinceItsStart) {
    constexpr std::int32_t perSecond = std::int32_t(maxPointsPerSecond);
    std::int64_t now = 1'799'020'800'000;
    Leaderboard board(*store_, [&] { return now; });
    AccountId ann = account("ann");
    RunId run = board.startRun(ann, "train");
    now += 20'000;
    RunPostResult crash = board.postRun(ann, run, 1000);
    ASSERT_EQ(crash.outcome, RunPost::posted);
    // An accepted post hands back the id of a follow-up run, through which the same ride can post
    // again after a revive. Zero would mean there is none.
    ASSERT_NE(crash.next, 0);
    now += 20'000;   // 40 s since the start: at most perSecond * 42
    // The time counts from the first start: 40 s and 2 s of grace. Counting from the crash post
    // would allow only 22 s, and the next post, at 42 s' worth, would be refused.
    EXPECT_EQ(board.postRun(ann, crash.next, perSecond * 42 + 1).outcome, RunPost::implausible);
    RunPostResult second = board.postRun(ann, crash.next, perSecond * 42);
    EXPECT_EQ(second.outcome, RunPost::posted);
    // Each id in the chain is good for one post. The follow-up does not open the first id again,
    // and it is used up itself once it has posted.
    EXPECT_EQ(board.postRun(ann, run, 5).outcome, RunPost::alreadyPosted);
    EXPECT_EQ(board.postRun(ann, crash.next, 5).outcome, RunPost::alreadyPosted);
    // The follow-up run belongs to the same player, so another player gets the answer given for a
    // run that does not exist.
    EXPECT_EQ(board.postRun(account("bob"), second.next, 5).outcome, RunPost::unknownRun);
    EXPECT_EQ(second.best.value, perSecond * 42);
    // The environment passes from the first run to its follow-up, since only startRun() was told
    // of it.
    EXPECT_EQ(board.top(0, 1)[0].environment, "train");
}

INSTANTIATE_TEST_SUITE_P(BothStores, Store, ::testing::Values(Kind::sqlite, Kind::postgres),
                         [](const auto& info) { return info.param == Kind::sqlite ? "SQLite" : "PostgreSQL"; });

// Writes `sql` into a new SQLite file (a database some other program made).
void makeForeignDb(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST(SqliteStoreFile, AFileThatIsNoLeaderboardIsRefusedWithItsNameAndWhy) {
    TempDir dir;
    {
        // The inner block closes the stream, so the bytes are on disk before a store opens the
        // file.
        std::ofstream garbage(dir.file("garbage.db"), std::ios::binary);
        garbage << std::string(8192, '\x5a');
    }
    // A sound SQLite file with a table, but without the rollway_meta table that marks the next
    // file as a leaderboard.
    makeForeignDb(dir.file("foreign.db"), "CREATE TABLE notes(text TEXT)");
    // This one carries the mark but names a schema this program does not know, so it must be
    // refused and not treated as an older file to bring up to date.
    makeForeignDb(dir.file("newer.db"), "CREATE TABLE rollway_meta(key TEXT PRIMARY KEY, value TEXT);"
                                        "INSERT INTO rollway_meta VALUES('schema', '99')");
    struct Case {
        std::string file;
        std::string says;
    } cases[] = {
        {dir.file("garbage.db"), "not a database"},
        {dir.file("foreign.db"), "holds other data"},
        {dir.file("newer.db"), "schema 99"},
        {dir.file("no-such-folder/store.db"), "cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            SqliteStore store(c.file);
            // Reached only if the constructor did not throw. ADD_FAILURE records that and lets the
            // remaining files be tried, where FAIL would end the test.
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            std::string what = e.what();
            // The message must name the file as well as the reason, so whoever starts the server
            // can see which path was wrong.
            EXPECT_NE(what.find(c.file), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(PgStoreDatabase, AnUnreachableOrForeignDatabaseIsRefusedWithWhy) {
    TempPostgres pg;
    if (!pg.installed()) GTEST_SKIP() << pg.why();
    ASSERT_TRUE(pg.ready()) << pg.why();
    try {
        // The port comes from freePort(), so nothing should be listening there and the connection
        // is refused at once.
        server::PgStore store("postgresql://rollway@127.0.0.1:" + std::to_string(freePort()) + "/postgres", 1);
        ADD_FAILURE() << "connected to a port nothing listens on";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot connect"), std::string::npos) << e.what();
    }
    // A database that another program uses: a table named like ours, without our schema mark.
    auto made = runCommand({pg.tool("psql"), "-q", "-d", pg.url(), "-c", "CREATE TABLE accounts(x int)"});
    // The table has to be there before any store opens this database, because a store that found
    // it empty would set up its own schema. The attempt above went to another port and left it
    // untouched.
    ASSERT_EQ(made.status, 0) << made.output;
    try {
        server::PgStore store(pg.url(), 1);
        ADD_FAILURE() << "took a foreign database";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("holds other data"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace rollway::test
