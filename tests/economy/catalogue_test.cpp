// The environment catalogue: paging with wrap-around, the captions and pictures of the
// select control, locked entries and their message, stored-flag unlocks, and selection.

#include <gtest/gtest.h>

#include <ostream>

#include "economy/EnviornmentSelection.h"
#include "flow/gameManager.h"
#include "menu/mainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimator.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// A catalogue with its widgets, a flow controller and a menu holding the loading panel.
// `storedIndex` < 0 leaves "selected_item_index" absent (a fresh install).
class Catalogue : public ::testing::Test {
protected:
    // Stores the index before the catalogue exists, because the catalogue picks its opening entry
    // when it starts, in the single frame at the end. A negative `storedIndex` writes no key, so a
    // test that wants a negative stored value has to put it in the store itself.
    void build(int storedIndex = -1) {
        Engine& e = world.engine();
        if (storedIndex >= 0) e.prefs().setInt("selected_item_index", storedIndex);
        game = &e.createObject("game")->add<gameManager>();
        ObjectRef menuObject = e.createObject("menu");
        menu = &menuObject->add<mainMenuManager>();
        menu->loadingpanel_Object = e.createObject("loading", menuObject)->ref();

        ObjectRef root = e.createObject("catalogue");
        auto text = [&](const char* name) { return Ref<Text>(&e.createObject(name, root)->add<Text>()); };
        ObjectRef picture = e.createObject("picture", root);
        ObjectRef select = e.createObject("select", root);
        lock = e.createObject("lock", root);
        lock->setActive(false);
        catalogue = &root->add<EnviornmentSelection>();
        catalogue->envImage = Ref<Image>(&picture->add<Image>());
        catalogue->envTitleText = text("title");
        selectImage = &select->add<Image>();
        catalogue->itemSelectButton = Ref<Button>(&select->add<Button>());
        anim = &select->add<UiAnimator>();
        anim->clips = {{"Play", {UiTween{}}}};
        catalogue->envButtonAnimation = Ref<UiAnimator>(anim);
        catalogue->itemSelectButtonText = text("caption");
        catalogue->UnlockText = text("unlock");
        catalogue->lockedImage = lock->ref();
        // The order counts: the `Looks` cases expect the first picture on a "Select" entry, the
        // second on a "Play" entry and the third on a locked one.
        catalogue->itemSelectButtonSprites = {"s_ready", "s_play", "s_locked"};
        const char* names[] = {"city", "desert", "snow", "jungle", "train"};
        // Zero makes an entry free, and a price above zero locks it behind a run of that score:
        // 500 for jungle, 1000 for train. The unlocked flag starts false for all five, so the
        // first three are selectable by their zero alone.
        const int prices[] = {0, 0, 0, 500, 1000};
        for (int i = 0; i < 5; ++i)
            catalogue->env.push_back({names[i], std::string("pic_") + names[i], prices[i], false});
        world.frames(1);   // everyone starts
    }

    PrefsStore& store() { return world.engine().prefs(); }
    std::string title() const { return catalogue->envTitleText.get()->text; }
    std::string caption() const { return catalogue->itemSelectButtonText.get()->text; }
    std::string unlock() const { return catalogue->UnlockText.get()->text; }
    bool selectShown() const { return catalogue->itemSelectButton.get()->gameObject().activeSelf(); }
    // Jumps straight to an entry without the wrap-around of paging, so `index` has to be a valid
    // position, 0 to 4 here.
    void show(int index) {
        catalogue->currentItemIndex = index;
        catalogue->ShowItems();
    }

    TestWorld world;
    gameManager* game = nullptr;
    mainMenuManager* menu = nullptr;
    EnviornmentSelection* catalogue = nullptr;
    Image* selectImage = nullptr;
    UiAnimator* anim = nullptr;
    ObjectRef lock;
};

struct PagingCase {
    const char* name;
    int start;
    const char* moves;   // 'n' next, 'p' previous
    int index;
    const char* title;
};
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

class Paging : public Catalogue, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, WrapsAroundBothEnds) {
    const PagingCase& c = GetParam();
    build(c.start);
    ASSERT_EQ(catalogue->currentItemIndex, c.start);
    for (const char* m = c.moves; *m; ++m) {
        if (*m == 'n') catalogue->NextItem();
        else catalogue->PreviousItem();
    }
    EXPECT_EQ(catalogue->currentItemIndex, c.index);
    EXPECT_EQ(title(), c.title);
    std::string lower = c.title;
    // Shifts each capital by the distance between the two alphabets, as 'C' to 'c'. This holds
    // only for titles made of A to Z without spaces, as all five are.
    for (char& ch : lower) ch = char(ch - 'A' + 'a');
    EXPECT_EQ(catalogue->envImage.get()->sprite, "pic_" + lower);
}

// With five entries the index wraps at both ends: "ppp" from 1 goes 0, 4, 3, and "nnnnn" from 2
// goes 3, 4, 0, 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Paging,
    ::testing::Values(PagingCase{"NextOnTheLastShowsTheFirst", 4, "n", 0, "CITY"},
                      PagingCase{"PreviousOnTheFirstShowsTheLast", 0, "p", 4, "TRAIN"},
                      PagingCase{"FiveStepsComeBackRound", 2, "nnnnn", 2, "SNOW"},
                      PagingCase{"BackPastTheStart", 1, "ppp", 3, "JUNGLE"},
                      PagingCase{"ThereAndBack", 3, "nnpp", 3, "JUNGLE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Catalogue, EachEntryShowsItsOwnPictureAndItsNameUpperCasedAndPlaysItsAnimation) {
    build();
    const char* titles[] = {"CITY", "DESERT", "SNOW", "JUNGLE", "TRAIN"};
    const char* pictures[] = {"pic_city", "pic_desert", "pic_snow", "pic_jungle", "pic_train"};
    for (int i = 0; i < 5; ++i) {
        world.frames(30);   // the last "Play" has run its course, if its control showed
        // The entry still on display here is the previous one. At i = 4 that is jungle, which is
        // locked, and its select control, which carries the animator, is hidden, so the end of the
        // animation is not asserted.
        if (catalogue->canSelectItem()) {
            ASSERT_FALSE(anim->playing());
        }
        show(i);
        EXPECT_EQ(title(), titles[i]);
        EXPECT_EQ(catalogue->envImage.get()->sprite, pictures[i]);
        EXPECT_TRUE(anim->playing()) << titles[i];
    }
}

// For a case that is not selectable `caption` goes unread, so the empty string there is a filler
// and not an expectation.
struct LookCase {
    const char* name;
    int stored;        // "selected_item_index"; -1 absent
    int shown;
    bool selectable;
    const char* caption;
    const char* picture;
    const char* unlock;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class Looks : public Catalogue, public ::testing::WithParamInterface<LookCase> {};

TEST_P(Looks, CaptionPictureLockAndMessageFollowTheEntry) {
    const LookCase& c = GetParam();
    build(c.stored);
    show(c.shown);
    EXPECT_EQ(catalogue->canSelectItem(), c.selectable);
    EXPECT_EQ(selectShown(), c.selectable);
    EXPECT_EQ(lock->activeSelf(), !c.selectable);
    EXPECT_EQ(selectImage->sprite, c.picture);
    if (c.selectable) {
        EXPECT_EQ(caption(), c.caption);
    }
    EXPECT_EQ(unlock(), c.unlock);
}

// Without a stored index entry 0 counts as the selection, hence "Play" on a fresh install. Being
// the stored selection does not unlock an entry: index 4, with a price of 1000 and no flag, stays
// locked.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Looks,
    ::testing::Values(
        LookCase{"AFreshInstallPlaysTheFirst", -1, 0, true, "Play", "s_play", ""},
        LookCase{"AnotherFreeEntryIsSelect", -1, 1, true, "Select", "s_ready", ""},
        LookCase{"TheStoredSelectionIsPlay", 2, 2, true, "Play", "s_play", ""},
        LookCase{"AwayFromTheStoredSelection", 2, 0, true, "Select", "s_ready", ""},
        LookCase{"ALockedEntryNamesItsScore", -1, 3, false, "", "s_locked", "Score 500 in one run to unlock"},
        LookCase{"TheStoredSelectionLockedStaysLocked", 4, 4, false, "", "s_locked", "Score 1000 in one run to unlock"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Catalogue, PagingOntoAndAwayFromTheStoredSelectionSwapsCaptionAndPicture) {
    build(1);
    EXPECT_EQ(caption(), "Play");
    catalogue->NextItem();
    EXPECT_EQ(caption(), "Select");
    EXPECT_EQ(selectImage->sprite, "s_ready");
    catalogue->PreviousItem();
    EXPECT_EQ(caption(), "Play");
    EXPECT_EQ(selectImage->sprite, "s_play");
}

// The key is the entry's own name. A refresh through `ShowItems` or `UpdateUi` reads it, and once
// it is 1 the unlock is kept in both `currentItem` and `env`, so a later 0 in the store no longer
// matters.
TEST_F(Catalogue, AStoredFlagOfOneUnlocksAnEntryForTheRestOfTheScene) {
    build();
    store().setInt("jungle", 2);   // only 1 counts
    show(3);
    EXPECT_FALSE(catalogue->canSelectItem());
    store().setInt("jungle", 1);
    catalogue->UpdateUi();
    EXPECT_TRUE(catalogue->canSelectItem());
    EXPECT_TRUE(selectShown());
    EXPECT_FALSE(lock->activeSelf());
    EXPECT_EQ(unlock(), "");
    EXPECT_TRUE(catalogue->currentItem[3].is_ItemUnlocked);
    EXPECT_TRUE(catalogue->env[3].is_ItemUnlocked);
    store().setInt("jungle", 0);   // changed later: stays unlocked while the scene lasts
    // Goes to train and back, which redraws jungle from the flag in memory while the store says 0.
    catalogue->NextItem();
    catalogue->PreviousItem();
    EXPECT_TRUE(catalogue->canSelectItem());
    EXPECT_FALSE(catalogue->currentItem[4].is_ItemUnlocked);
}

TEST_F(Catalogue, SelectingSnowStoresItStartsTheRunAndWritesBothLines) {
    build();
    show(2);
    // Taken after `show`, so that the two lines checked below are the first that selecting writes.
    std::size_t from = Log::history().size();
    catalogue->SelectOrBuyItem();
    EXPECT_EQ(store().getString("selected_env"), "snow");
    EXPECT_EQ(store().getInt("selected_item_index", -1), 2);
    EXPECT_TRUE(menu->loadingpanel_Object.activeSelf());   // tapToStart: the run loads behind it
    ASSERT_GE(Log::history().size(), from + 2);
    EXPECT_EQ(Log::history()[from], "selected_env :snow");
    EXPECT_EQ(Log::history()[from + 1], "selected_item_index is = 2");
    EXPECT_EQ(caption(), "Play");   // the entry just chosen
}

TEST_F(Catalogue, EachPositionStoresItsEnvironment) {
    build();
    const char* stored[] = {"city", "desert", "snow", "jungle", "train"};
    for (int i = 0; i < 5; ++i) {
        // The flag opens the two priced entries, jungle and train; on the three free ones it makes
        // no difference. It is set before `show`, which picks it up.
        store().setInt(stored[i], 1);
        show(i);
        catalogue->SelectOrBuyItem();
        EXPECT_EQ(store().getString("selected_env"), stored[i]);
        EXPECT_EQ(store().getInt("selected_item_index", -1), i);
    }
}

// Both lines report what the store holds, not the entry on display: train is shown, yet the log
// names desert and index 1, as they stood before the tap.
TEST_F(Catalogue, ALockedEntryStoresNothingAndStartsNoRunButStillLogs) {
    build(1);
    store().setString("selected_env", "desert");
    show(4);
    std::size_t from = Log::history().size();
    catalogue->SelectOrBuyItem();
    EXPECT_EQ(store().getString("selected_env"), "desert");
    EXPECT_EQ(store().getInt("selected_item_index", -1), 1);
    EXPECT_FALSE(menu->loadingpanel_Object.activeSelf());
    ASSERT_GE(Log::history().size(), from + 2);
    EXPECT_EQ(Log::history()[from], "selected_env :desert");
    EXPECT_EQ(Log::history()[from + 1], "selected_item_index is = 1");
}

TEST_F(Catalogue, AStoredIndexOutsideTheCatalogueOpensOnTheFirstEntry) {
    // Valid positions are 0 to 4, so 5 is the first one past the end.
    for (int bad : {5, 99, -3}) {
        world.relaunch();   // a fresh store
        // Written directly because `build` would treat -3 as no stored index; `build()` with its
        // default argument then leaves this value alone.
        world.engine().prefs().setInt("selected_item_index", bad);
        std::size_t from = Log::history().size();
        build();
        EXPECT_EQ(catalogue->currentItemIndex, 0) << bad;
        EXPECT_EQ(title(), "CITY");
        EXPECT_TRUE(Log::containsSince("stored entry " + std::to_string(bad) + " does not exist; showing entry 0", from));
    }
}

TEST_F(Catalogue, TheLastCatalogueTakesOverAndItsEntriesOutliveTheMenu) {
    build();
    auto& second = world.engine().createObject("second")->add<EnviornmentSelection>();
    // Checked before a frame has run for it: the newer catalogue takes over `instance` as soon as
    // it is added, not at its start.
    EXPECT_TRUE(EnviornmentSelection::instance.is(&second));
    // Filled before the frame below, in which the catalogue starts and takes its entries into
    // `currentItem`.
    second.env = catalogue->env;
    world.frames(1);
    world.engine().destroy(second.gameObject());
    world.frames(1);
    // The object is gone, yet `instance` can still be followed to its entries, so the list stays
    // readable down to train's score of 1000.
    ASSERT_FALSE(EnviornmentSelection::instance.alive());
    EXPECT_EQ(EnviornmentSelection::instance->currentItem.size(), 5u);
    EXPECT_EQ(EnviornmentSelection::instance->currentItem[4].envUnlockAtHighScore, 1000);
}

}  // namespace
}  // namespace rollway::test
