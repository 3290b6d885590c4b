// The wallet: run coins, banking and paying.

#include "flow/FlowFixture.h"

namespace rollway::test {
namespace {

using Wallet = FlowFixture;

// Each bank takes only the coins run up since the last one, so the second adds 4 to 3; counting
// the first share again would give 10.
TEST_F(Wallet, TwoCrashesWithAReviveBetweenBankEachShare) {
    for (int i = 0; i < 3; ++i) wallet->addCoins();
    ui->active_revivePanel();
    EXPECT_EQ(prefsManager::coins, 3);
    for (int i = 0; i < 4; ++i) wallet->addCoins();
    ui->active_revivePanel();
    EXPECT_EQ(prefsManager::coins, 7);
}

TEST_F(Wallet, PayingAThousandFromAThousandLeavesZeroOnDisk) {
    prefsManager::coins = 1000;
    prefsManager::UpdateCoins();
    wallet->levelCoins = 4;
    wallet->decreaseCoins(1000);
    EXPECT_EQ(prefsManager::coins, 0);
    EXPECT_EQ(wallet->levelCoins, 4);
    // A second store opened on the same folder sees only what was really written to disk.
    EXPECT_EQ(PrefsStore(data.path()).getInt("Coins"), 0);
}

TEST_F(Wallet, LevelCompletionBanksAndAdvancesTheLevel) {
    for (int i = 0; i < 7; ++i) wallet->addCoins();
    wallet->updateLevelCoins_AfterLevelCompletion();
    PrefsStore onDisk(data.path());
    EXPECT_EQ(onDisk.getInt("Coins"), 7);
    EXPECT_EQ(onDisk.getInt("Levels"), 2);
    EXPECT_EQ(prefsManager::level, 2);
    // Zeroed after banking, so the same 7 coins cannot be banked twice.
    EXPECT_EQ(wallet->levelCoins, 0);
}

}  // namespace
}  // namespace rollway::test
