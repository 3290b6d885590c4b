// The garage: looks and upgrades bought through the wallet (exact balances, one short),
// equipped and kept across a launch, the pick-ups' times by level, and stored values the
// garage never writes read as absent.

#include <gtest/gtest.h>

#include "economy/garageWallet.h"
#include "economy/powerUpgrades.h"
#include "economy/prefsManager.h"
#include "economy/tyreLooks.h"
#include "menu/garagePanel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "tyre/wornLook.h"

namespace rollway::test {
namespace {

// Fixture that builds a small garage in code: three looks, two upgrade tracks sharing one table of
// times and prices, and the panel that spends from the wallet. Purchases go through the panel,
// while results are read from the live store or from a second store opened on the same folder,
// which sees only what was written out.
class Garage : public ::testing::Test {
protected:
    // The world keeps its store in the fixture's own folder, so a test can open that folder again
    // and check what a purchase left on disk.
    Garage() : world(data.path()) {}

    // The balance is a static that outlives a single test, so it is zeroed before anything here
    // can read it.
    void SetUp() override {
        Engine& e = world.engine();
        prefsManager::coins = 0;
        e.createObject("prefs")->add<prefsManager>();
        ObjectRef table = e.createObject("Garage");
        table->add<tyreLooks>();
        upgrades = &table->add<powerUpgrades>();
        // The index is the level. Level 0 is the free starting level at 10 seconds, and the price
        // at an index is what it costs to reach that level, so the first upgrade costs 500 and
        // gives 12.5 seconds.
        upgrades->levelSeconds = {10, 12.5f, 15, 17.5f, 20};
        upgrades->levelPrices = {0, 500, 1500, 3000, 6000};
        struct Row { const char* id; std::int32_t price; const char* pattern; };
        // The order of the rows is the order of the pages: 0 is stock, 1 is street, 2 is goldrush.
        // Stock costs nothing and is what the tests expect whenever no other look can be worn.
        for (Row r : {Row{"stock", 0, "zigzag"}, Row{"street", 500, "straight"}, Row{"goldrush", 10000, "slick"}}) {
            tyreLook& look = e.createObject(r.id, table)->add<tyreLook>();
            look.lookId = r.id;
            look.caption = r.id;
            look.price = r.price;
            look.pattern = r.pattern;
            look.lugs = r.price ? Colour{1, 0, 0, 1} : Colour{0.3f, 0.3f, 0.3f, 1};
        }
        ObjectRef desk = e.createObject("Desk");
        panel = &desk->add<garagePanel>();
        auto text = [&](const char* name) { return Ref<Text>(&e.createObject(name, desk)->add<Text>()); };
        panel->lookStatus = text("Status");
        panel->notice = text("Notice");
        panel->actionCaption = text("Action");
        panel->magnetPrice = text("MagnetPrice");
        panel->magnetButton = Ref<Button>(&e.createObject("MagnetButton", desk)->add<Button>());
        world.frames(1);
        // Taken after a frame has run, and used by the tests to compare rows by pointer.
        looks = tyreLooks::instance.get();
    }

    // Sets the balance outright instead of adding to it, then has it stored. The refused purchases
    // rely on this, since they expect the same figure on disk afterwards.
    void bank(std::int32_t coins) {
        prefsManager::coins = coins;
        prefsManager::UpdateCoins();
    }
    // Pages forward until the wanted look is up. A page the panel never reaches would keep this
    // looping, so pass only 0 to 2.
    void showPage(std::int32_t page) {
        panel->open();
        while (panel->page != page) panel->nextLook();
    }
    PrefsStore& store() { return world.engine().prefs(); }

    // Declared before the world because members are built in order and destroyed in reverse: the
    // folder must exist when the world opens its store and must outlast it.
    TempDir data;
    TestWorld world;
    tyreLooks* looks = nullptr;
    powerUpgrades* upgrades = nullptr;
    garagePanel* panel = nullptr;
};

// The page doubles as the index into the table's rows, and bankAfter equals bank when the purchase
// is refused.
struct PriceCase {
    std::int32_t bank, page;
    bool bought;
    std::int32_t bankAfter;
    const char* notice;
};

// Pairs the exact price with one coin less for both paid looks: 500 leaves 0, while 499 stays 499
// and the notice gives both figures. The last row shows that only the price is taken, 25000 -
// 10000 = 15000.
TEST_F(Garage, ALookIsBoughtForItsPriceAndRefusedWithTheBalanceWhenTheBankIsOneShort) {
    const PriceCase cases[] = {
        {500, 1, true, 0, ""},
        {499, 1, false, 499, "Not enough coins: you have 499 of 500"},
        {10000, 2, true, 0, ""},
        {9999, 2, false, 9999, "Not enough coins: you have 9999 of 10000"},
        {25000, 2, true, 15000, ""},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bank) + " for page " + std::to_string(c.page));
        // The rows share one store and the first has already bought street. Without taking
        // ownership back, the 499 row would find the look owned and no payment would be tried.
        store().setInt(std::string(garageKeys::ownedTyrePrefix) + looks->rows()[std::size_t(c.page)]->lookId, 0);
        store().setString(garageKeys::equippedTyre, "");
        bank(c.bank);
        showPage(c.page);
        panel->buyOrEquip();
        const tyreLook* look = looks->rows()[std::size_t(c.page)];
        EXPECT_EQ(prefsManager::coins, c.bankAfter);
        EXPECT_EQ(panel->notice.get()->text, c.notice);
        // Nothing may be left waiting to be written, or the second store below would read older
        // values than the live one.
        EXPECT_TRUE(store().unsaved().empty());
        // What the wallet paid and what it bought are on disk together.
        PrefsStore onDisk(data.path());
        // The default of -1 keeps a missing key apart from a balance of 0, which two of the rows
        // expect.
        EXPECT_EQ(onDisk.getInt("Coins", -1), c.bankAfter);
        EXPECT_EQ(tyreLooks::owns(onDisk, look), c.bought);
        // After a refusal the equipped look falls back to the first row, stock.
        EXPECT_EQ(looks->equipped(onDisk), c.bought ? look : looks->rows()[0]);
        EXPECT_EQ(panel->lookStatus.get()->text, c.bought ? "EQUIPPED" : std::to_string(look->price) + " coins");
    }
}

// Follows one balance: 700 pays 500 for street and leaves 200, and the later switches to stock and
// back to street cost nothing.
TEST_F(Garage, AnOwnedLookIsEquippedFreeAndStaysEquippedAfterARelaunch) {
    bank(700);
    showPage(1);
    panel->buyOrEquip();
    showPage(0);
    EXPECT_EQ(panel->actionCaption.get()->text, "EQUIP");
    panel->buyOrEquip();
    EXPECT_EQ(prefsManager::coins, 200);
    {
        PrefsStore onDisk(data.path());
        EXPECT_EQ(looks->equipped(onDisk)->lookId, "stock");
    }
    showPage(1);
    EXPECT_EQ(panel->actionCaption.get()->text, "EQUIP");
    panel->buyOrEquip();
    EXPECT_EQ(prefsManager::coins, 200);   // owned: no second payment
    // The panel and looks pointers were taken from the run before this, so the checks that follow
    // ask the world for its engine again.
    world.relaunch();
    EXPECT_EQ(world.engine().prefs().getString(garageKeys::equippedTyre), "street");
    EXPECT_EQ(world.engine().prefs().getInt("Coins"), 200);
}

// Lugs start either side of the middle at x -0.11 and 0.11 with a width of 0.2. A straight pattern
// moves both to x 0 and doubles the width to 0.4.
TEST_F(Garage, TheRunsWheelWearsTheEquippedLooksColoursAndPattern) {
    Engine& e = world.engine();
    ObjectRef wheel = e.createObject("Wheel");
    auto part = [&](const char* name, Vec3 at) {
        ObjectRef o = e.createObject(name, wheel);
        o->setLocalPosition(at);
        o->setLocalScale({0.2f, 0.05f, 0.1f});
        return &o->add<MeshRenderer>();
    };
    MeshRenderer* lug0 = part("Lug0", {-0.11f, 0.5f, 0});
    MeshRenderer* lug1 = part("Lug1", {0.11f, 0, 0.5f});
    // Written straight to the store, with no purchase. Both keys are needed, because an equipped
    // look that is not owned reads as stock.
    store().setString(garageKeys::equippedTyre, "street");
    store().setInt(std::string(garageKeys::ownedTyrePrefix) + "street", 1);
    // Added last, when the lugs and the stored choice are already in place for it to find.
    wornLook& worn = wheel->add<wornLook>();
    world.frames(1);
    EXPECT_EQ(worn.worn, "street");
    EXPECT_EQ(lug0->colour, (Colour{1, 0, 0, 1}));
    // Straight lugs: across the middle, twice the zig-zag's width.
    EXPECT_FLOAT_EQ(lug0->object()->localPosition().x, 0);
    EXPECT_FLOAT_EQ(lug1->object()->localPosition().x, 0);
    EXPECT_FLOAT_EQ(lug1->object()->localScale().x, 0.4f);
    // Dresses the wheel directly, so goldrush need not be owned or equipped here.
    worn.wear(*looks->find("goldrush"));
    EXPECT_FALSE(lug0->object()->activeSelf());   // a slick has none
}

// Climbs from level 0 to 4. At each step one coin short is tried first and must change nothing,
// then the exact price must empty the wallet and lengthen the time.
TEST_F(Garage, EachMagnetLevelIsBoughtAtItsPriceForItsTimeUpToTheTop) {
    struct Step { std::int32_t price; float secondsAfter; };
    const Step steps[] = {{500, 12.5f}, {1500, 15}, {3000, 17.5f}, {6000, 20}};
    EXPECT_FLOAT_EQ(upgrades->seconds(store(), powerUp::magnet), 10);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.price);
        bank(s.price - 1);
        panel->upgradeMagnet();
        EXPECT_EQ(prefsManager::coins, s.price - 1);
        EXPECT_EQ(panel->notice.get()->text, "Not enough coins: you have " + std::to_string(s.price - 1) + " of " +
                                           std::to_string(s.price));
        bank(s.price);
        panel->upgradeMagnet();
        EXPECT_EQ(prefsManager::coins, 0);
        // Read through a freshly opened store, which proves the new level was written out along
        // with the payment.
        EXPECT_FLOAT_EQ(upgrades->seconds(PrefsStore(data.path()), powerUp::magnet), s.secondsAfter);
        EXPECT_FLOAT_EQ(upgrades->seconds(store(), powerUp::coin2x), 10);   // the other keeps its own
    }
    // At level 4 there is no further price, so even a large balance stays whole and the button
    // goes dead.
    bank(100000);
    panel->upgradeMagnet();
    EXPECT_EQ(prefsManager::coins, 100000);
    EXPECT_EQ(panel->magnetPrice.get()->text, "MAX");
    EXPECT_FALSE(panel->magnetButton.get()->interactable);
    EXPECT_FLOAT_EQ(powerUpgrades::secondsFor(store(), powerUp::magnet, 10), 20);
}

// 2000 covers exactly the first two steps, 500 + 1500, which leads to level 2 and 15 seconds. The
// store holds the level, not the seconds.
TEST_F(Garage, DoubleCoinsAreUpgradedOnTheirOwnTrack) {
    bank(2000);
    panel->upgradeCoin2x();
    panel->upgradeCoin2x();
    EXPECT_EQ(prefsManager::coins, 0);
    EXPECT_FLOAT_EQ(upgrades->seconds(store(), powerUp::coin2x), 15);
    EXPECT_FLOAT_EQ(upgrades->seconds(store(), powerUp::magnet), 10);
    EXPECT_EQ(PrefsStore(data.path()).getInt("garage_coin2x"), 2);
}

// What the garage reads when its keys hold what it never writes.
TEST_F(Garage, StoredValuesItNeverWritesReadAsAbsent) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*write)(PrefsStore&);
        const char* equipped;
        float magnet;
    };
    // With five entries in the table the valid levels are 0 to 4. The rows try 5 and -1 just
    // outside that range, and 4 as the highest that still counts.
    const Case cases[] = {
        {"a look the table lacks", [](PrefsStore& s) { s.setString("garage_tyre", "hovercraft"); }, "stock", 10},
        {"a look not bought", [](PrefsStore& s) { s.setString("garage_tyre", "street"); }, "stock", 10},
        {"owned as text", [](PrefsStore& s) { s.setString("garage_tyre", "street"); s.setString("garage_tyre_owned_street", "1"); },
         "stock", 10},
        {"owned as 2", [](PrefsStore& s) { s.setString("garage_tyre", "street"); s.setInt("garage_tyre_owned_street", 2); },
         "stock", 10},
        {"the look as a number", [](PrefsStore& s) { s.setInt("garage_tyre", 1); }, "stock", 10},
        {"a level as text", [](PrefsStore& s) { s.setString("garage_magnet", "3"); }, "stock", 10},
        {"a level past the top", [](PrefsStore& s) { s.setInt("garage_magnet", 5); }, "stock", 10},
        {"a negative level", [](PrefsStore& s) { s.setInt("garage_magnet", -1); }, "stock", 10},
        {"the top level", [](PrefsStore& s) { s.setInt("garage_magnet", 4); }, "stock", 20},
        {"a bought look", [](PrefsStore& s) { s.setString("garage_tyre", "street"); s.setInt("garage_tyre_owned_street", 1); },
         "street", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row keeps one row's keys from reaching the next. The fixture's
        // tables are asked about this store instead of the world's own.
        TempDir folder;
        PrefsStore s(folder.path());
        c.write(s);
        EXPECT_EQ(looks->equipped(s)->lookId, c.equipped);
        EXPECT_FLOAT_EQ(upgrades->seconds(s, powerUp::magnet), c.magnet);
        EXPECT_FLOAT_EQ(powerUpgrades::secondsFor(s, powerUp::coin2x, 10), 10);
    }
}

TEST_F(Garage, WithoutATableThePickUpsKeepTheirOwnTime) {
    // The looks and the upgrades sit on the same object, so both tables go, and neither fixture
    // pointer may be used after the next frame. The caller's fallback of 10 then comes back
    // unchanged.
    world.engine().destroy(upgrades->gameObject());
    world.frames(1);
    EXPECT_FLOAT_EQ(powerUpgrades::secondsFor(store(), powerUp::magnet, 10), 10);
    EXPECT_FALSE(payFromWallet(-5, [](PrefsStore&) { ADD_FAILURE() << "a negative price records nothing"; }));
}

}  // namespace
}  // namespace rollway::test
