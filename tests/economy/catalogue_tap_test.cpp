// The catalogue's select control on the shipped menu scene, tapped just after paging while
// its pulse plays: the tap counts wherever on the control the finger came down, and a
// finger that slides off the control still chooses nothing.

#include <gtest/gtest.h>

#include "economy/EnviornmentSelection.h"
#include "menu/mainMenuManager.h"
#include "platform/input/Input.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

struct Tap {
    int wait;          // frames from the page turn to the finger coming down
    float along;       // from the control's centre towards its right edge (1 = the edge as drawn)
    int hold;          // frames the finger stays down
    float slide;       // how far (in control widths) the finger has moved when it lifts
    bool selects;
};

// The shipped menu with the terms agreed, the name left for later and PLAY tapped: the
// catalogue is open.
void openCatalogue(TestWorld& world) {
    Engine& e = world.engine();
    e.prefs().setInt("TOS_Agreed", 1);
    ASSERT_TRUE(e.loadSceneNow(1)) << e.lastLoadError();
    world.frames(3);
    mainMenuManager::instance->inputNamePanel_Object.setActive(false);
    for (Button* b : e.findAll<Button>())
        if (b->boundTo("uiClickSound.tapToStart_Sound")) b->click();
    world.frames(30);
}

TEST(CatalogueTap, AQuickTapJustAfterPagingSelectsWhereverOnTheControlItLands) {
    Log::setEcho(false);
    const Tap taps[] = {
        {0, 0.0f, 1, 0, true},    // at once, in the middle
        {1, 0.95f, 1, 0, true},   // at once, by the edge
        {9, 0.98f, 5, 0, true},   // at the pulse's height, by the edge, while it shrinks back
        {12, 0.98f, 3, 0, true},
        {30, 0.5f, 2, 0, true},   // the pulse over
        {9, 0.5f, 3, 2.0f, false},   // slid off the control: no choice
    };
    for (const Tap& t : taps) {
        TestWorld world({}, ROLLWAY_ASSET_DIR);
        Engine& e = world.engine();
        ASSERT_NO_FATAL_FAILURE(openCatalogue(world));
        EnviornmentSelection* catalogue = EnviornmentSelection::instance.get();
        ASSERT_NE(catalogue, nullptr);
        catalogue->NextItem();   // desert
        world.frames(t.wait);
        Button* select = catalogue->itemSelectButton.get();
        ASSERT_NE(select, nullptr);
        UiSystem::of(e).layout();
        ScreenRect r = UiRect::on(*select->object())->screenRect;   // as the player sees it
        Vec2 at{r.centre().x + t.along * r.size().x * 0.5f, r.centre().y};
        ASSERT_EQ(UiSystem::of(e).buttonAt(at), select) << "something covers the control";
        e.input().push(InputEvent(InputEvent::Kind::PointerDown, at));
        world.frames(t.hold);
        e.input().push(InputEvent(InputEvent::Kind::PointerUp, {at.x, at.y - t.slide * r.size().x}));
        world.frames(2);
        EXPECT_EQ(e.prefs().getString("selected_env") == "desert", t.selects)
            << "down " << t.wait << " frames after paging, " << t.along << " of the way to the edge, held " << t.hold
            << " frames, slid " << t.slide;
    }
}

}  // namespace
}  // namespace rollway::test

namespace rollway::test {
namespace {

// Two thumbs: one pages, the other is already coming down on the select control before the
// first lifts. The second thumb's tap is the player's choice, and it counts.
TEST(CatalogueTap, ASecondThumbOnTheSelectControlWhileTheFirstPagesCounts) {
    Log::setEcho(false);
    for (int overlap : {1, 2}) {
        TestWorld world({}, ROLLWAY_ASSET_DIR);
        Engine& e = world.engine();
        ASSERT_NO_FATAL_FAILURE(openCatalogue(world));
        UiSystem& ui = UiSystem::of(e);
        ui.layout();
        auto next = ui.clickPoint("EnviornmentSelection.NextItem");
        auto select = ui.clickPoint("EnviornmentSelection.SelectOrBuyItem");
        ASSERT_TRUE(next && select);
        using K = InputEvent::Kind;
        e.input().push(InputEvent(K::TouchBegan, *next, 1));
        world.frames(2);
        e.input().push(InputEvent(K::TouchBegan, *select, 2));   // the second thumb lands
        world.frames(overlap);
        e.input().push(InputEvent(K::TouchEnded, *next, 1));     // the first lifts: the page turns
        world.frames(1);
        e.input().push(InputEvent(K::TouchEnded, *select, 2));
        world.frames(2);
        EXPECT_EQ(EnviornmentSelection::instance->currentItemIndex, 1) << "the page turned, overlap " << overlap;
        EXPECT_EQ(e.prefs().getString("selected_env"), "desert") << "the second thumb's tap, overlap " << overlap;
    }
}

}  // namespace
}  // namespace rollway::test
