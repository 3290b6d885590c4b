// The balance label of the not-enough-coins notice: the wallet as it is while shown.

#include <gtest/gtest.h>

#include "economy/prefsManager.h"
#include "economy/walletLabel.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

TEST(WalletLabel, ShowsTheBalanceInItsFormatAndFollowsIt) {
    struct Case { const char* format; int coins; const char* shown; } cases[] = {
        {"You have {coins} coins", 250, "You have 250 coins"},
        {"{coins}", 0, "0"},
        {"{coins} / {coins}", 1200, "1200 / 1200"},
        {"no number here", 40, "no number here"},
    };
    // A new world for each format keeps one label from affecting the next. The balance replaces
    // each {coins}, so 1200 in the third case appears twice, and a format without the placeholder
    // is shown unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TestWorld world;
        prefsManager::coins = c.coins;
        ObjectRef o = world.engine().createObject("Balance");
        Text& text = o->add<Text>();
        o->add<walletLabel>().format = c.format;
        world.frames(1);
        EXPECT_EQ(text.text, c.shown);
    }
    TestWorld world;
    prefsManager::coins = 10;
    ObjectRef o = world.engine().createObject("Balance");
    Text& text = o->add<Text>();
    o->add<walletLabel>().format = "You have {coins} coins";
    world.frames(1);
    // Nothing tells the label about the change. It has to read the balance again by itself, so one
    // more frame must turn 10 into 1010.
    prefsManager::coins = 1010;   // a reward lands while the notice is up
    world.frames(1);
    EXPECT_EQ(text.text, "You have 1010 coins");
    // The counter is static and shared by the whole test program, so it goes back to zero for the
    // tests that follow.
    prefsManager::coins = 0;
}

TEST(WalletLabel, WithoutATextItDoesNothing) {
    TestWorld world;
    prefsManager::coins = 5;
    ObjectRef o = world.engine().createObject("Bare");
    o->add<walletLabel>();
    // Two frames cover the label's start and a later update, both without a Text beside it.
    world.frames(2);
    EXPECT_EQ(o->find<Text>(), nullptr);
    prefsManager::coins = 0;
}

}  // namespace
}  // namespace rollway::test
