// Counters at the edge of 32 bits: sums stop at the edge instead of wrapping (a wrapped sum
// is undefined behaviour, and a near-full wallet would turn negative), and a stored value
// no 32-bit integer holds reads as absent, with a line in the log, instead of being cut.

#include <climits>
#include <functional>

#include <sqlite3.h>

#include "economy/dailyRewardManager.h"
#include "flow/FlowFixture.h"

namespace rollway::test {
namespace {

// One row: the balance to start from, an action that would carry a sum past the edge, and the
// balance expected both in memory and on disk.
struct WalletEdge {
    const char* name;
    std::int32_t walletBefore;
    std::function<void(FlowFixture&, coinsManager&, Engine&)> act;
    std::int32_t walletAfter;
};

using IntegerEdges = FlowFixture;

TEST_F(IntegerEdges, TheWalletAndTheRunCoinsStopAtTheEdge) {
    const WalletEdge rows[] = {
        {"a coin banked into a full wallet", INT32_MAX,
         [](FlowFixture&, coinsManager& w, Engine&) {
             // One coin on top of INT32_MAX is the smallest sum that no longer fits.
             w.levelCoins = 1;
             w.updateCoins();
         },
         INT32_MAX},
        {"a day-7 reward into a near-full wallet", INT32_MAX - 100,
         [](FlowFixture&, coinsManager&, Engine& e) {
             auto& rewards = e.createObject("rewards")->add<dailyRewardManager>();
             // Claims all seven days in turn through member pointers. There is room for only 100
             // more coins, so the rewards together must run into the edge.
             for (auto day : {&dailyRewardManager::day1ClaimButton, &dailyRewardManager::day2ClaimButton,
                              &dailyRewardManager::day3ClaimButton, &dailyRewardManager::day4ClaimButton,
                              &dailyRewardManager::day5ClaimButton, &dailyRewardManager::day6ClaimButton,
                              &dailyRewardManager::day7ClaimButton})
                 (rewards.*day)();
         },
         INT32_MAX},
        {"a level's coins banked into a near-full wallet", INT32_MAX - 3,
         [](FlowFixture&, coinsManager& w, Engine&) {
             // Ten coins into room for three would overshoot by seven.
             w.levelCoins = 10;
             w.updateLevelCoins_AfterLevelCompletion();
         },
         INT32_MAX},
        {"a run coin past the edge of the run's count", 7,
         [](FlowFixture&, coinsManager& w, Engine&) {
             // The second call checks that the count stays put once it is at the edge. The count
             // is then cleared so that no later row banks it, and the wallet still holds 7 because
             // run coins do not touch it until they are banked.
             w.levelCoins = INT32_MAX;
             w.addCoins();
             w.addCoins();
             EXPECT_EQ(w.levelCoins, INT32_MAX);
             w.levelCoins = 0;
         },
         7},
        {"a revive paid from the bottom edge", INT32_MIN + 10,
         [](FlowFixture&, coinsManager& w, Engine&) { w.decreaseCoins(1000); }, INT32_MIN},
    };
    for (const WalletEdge& row : rows) {
        // All rows run in one world, so each begins by overwriting the balance the last one left.
        prefsManager::coins = row.walletBefore;
        prefsManager::UpdateCoins();
        row.act(*this, *wallet, world.engine());
        EXPECT_EQ(prefsManager::coins, row.walletAfter) << row.name;
        EXPECT_EQ(PrefsStore(data.path()).getInt("Coins"), row.walletAfter) << row.name;
    }
}

// For absent rows the value is not used, since the caller's default is expected instead. A null
// log line means the value fits and no message is looked for.
struct StoredValue {
    const char* name;
    const char* sql;         // what another program (or a hand) put under "Coins"
    bool present;
    std::int32_t value;
    const char* logged;      // the log line that says why it reads as absent
};

// 1099511627783 is 2^40 + 7, so keeping only its low 32 bits would give a believable balance of 7.
// The row at -2147483649 is one below the lowest that fits and would be cut to 2147483647.
TEST(StoredIntegers, AValueNoThirtyTwoBitIntegerHoldsReadsAsAbsentAndSaysSo) {
    Log::setEcho(false);
    const StoredValue rows[] = {
        {"BeyondThirtyTwoBits", "INSERT INTO prefs VALUES ('Coins', 1099511627783, NULL)", false, 0,
         "Coins holds 1099511627783, beyond a 32-bit integer; read as absent"},
        {"BelowThirtyTwoBits", "INSERT INTO prefs VALUES ('Coins', -2147483649, NULL)", false, 0,
         "Coins holds -2147483649, beyond a 32-bit integer"},
        {"ADecimal", "INSERT INTO prefs VALUES ('Coins', 3.5, NULL)", false, 0,
         "Coins holds 3.5, not a whole number; read as absent"},
        {"TheLowestThatFits", "INSERT INTO prefs VALUES ('Coins', -2147483648, NULL)", true, INT32_MIN, nullptr},
        {"TheHighestThatFits", "INSERT INTO prefs VALUES ('Coins', 2147483647, NULL)", true, INT32_MAX, nullptr},
    };
    for (const StoredValue& row : rows) {
        TempDir dir;
        { PrefsStore made(dir.path()); made.setInt("Other", 1); }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "prefs.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, row.sql, nullptr, nullptr, nullptr), SQLITE_OK) << row.name;
        sqlite3_close(db);
        // Marked before the store is opened, so a message logged while it loads is counted and one
        // from an earlier row is not.
        std::size_t from = Log::history().size();
        PrefsStore store(dir.path());
        EXPECT_EQ(store.hasKey("Coins"), row.present) << row.name;
        // The default of -1 differs from every value stored here, so getting it back means the key
        // read as absent.
        EXPECT_EQ(store.getInt("Coins", -1), row.present ? row.value : -1) << row.name;
        EXPECT_EQ(store.getInt("Other"), 1) << row.name;   // the rest of the store reads
        if (row.logged) {
            EXPECT_TRUE(Log::containsSince(row.logged, from)) << row.name;
        }
    }
}

}  // namespace
}  // namespace rollway::test
