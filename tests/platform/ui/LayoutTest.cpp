// Anchor layout: widgets keep their places relative to the screen in portrait and landscape.

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/ListLayout.h"

using namespace rollway;
using testkit::Stage;

namespace {

// Compares both corners within 0.01, because the expected values come from float products with the
// scale and need not match to the last bit.
void expectRect(const ScreenRect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f);
    EXPECT_NEAR(r.min.y, min.y, 0.01f);
    EXPECT_NEAR(r.max.x, max.x, 0.01f);
    EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

}  // namespace

TEST(UiLayout, CornerAndStretchedWidgetsHoldInTwoWindowSizes) {
    // The first size gives scale 1, the second is the same shape at 0.75, and in the third the
    // height sets the scale: min(1280 / 720, 720 / 1280) = 0.5625.
    for (Vec2 screen : {Vec2{720, 1280}, Vec2{540, 960}, Vec2{1280, 720}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        Stage s(screen);
        ObjectRef c = s.canvas();
        // A 200 x 100 pause button 20 units in from the top-right corner.
        ObjectRef pause = s.widget(c, "Pause", {1, 1}, {1, 1}, {-120, -70}, {200, 100});
        // A bar across the bottom, 40 units in from each side, 60 tall.
        ObjectRef bar = s.widget(c, "Bar", {0, 0}, {1, 0}, {0, 50}, {-80, 60});
        // A child filling its parent less a 10-unit margin.
        ObjectRef fill = s.widget(bar, "Fill", {0, 0}, {1, 1}, {0, 0}, {-20, -20});
        s.ui().layout();

        float k = std::min(screen.x / 720, screen.y / 1280);
        EXPECT_FLOAT_EQ(s.ui().scale(), k);
        // Screen y grows upwards, so an offset of -120, -70 puts the button's centre left of and
        // below the top-right corner. At 540 x 960 (k = 0.75) it spans x 375 to 525 and y 870 to
        // 945.
        expectRect(pause->find<UiRect>()->screenRect, {screen.x - 220 * k, screen.y - 120 * k},
                   {screen.x - 20 * k, screen.y - 20 * k});
        // With the anchors apart, size is added to the span between them: -80 takes 40 units off
        // each side. At 1280 x 720 the bar runs from x 22.5 to 1257.5 and from y 11.25 to 45.
        expectRect(bar->find<UiRect>()->screenRect, {40 * k, 20 * k}, {screen.x - 40 * k, 80 * k});
        expectRect(fill->find<UiRect>()->screenRect, {50 * k, 30 * k}, {screen.x - 50 * k, 70 * k});
    }
}

TEST(UiLayout, CanvasesDrawInSortOrderAndHiddenWidgetsAreNotLaidOut) {
    Stage s;
    ObjectRef top = s.canvas("Top");
    // Top is made first but gets the higher order, so drawing in order of creation would put A
    // ahead of B and fail.
    top->find<Canvas>()->sortOrder = 5;
    ObjectRef low = s.canvas("Low");
    ObjectRef a = s.widget(top, "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    ObjectRef b = s.widget(low, "B", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    ObjectRef hidden = s.widget(low, "Hidden", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    hidden->setActive(false);
    s.ui().layout();
    const auto& list = s.ui().drawList();
    // An ASSERT, since the indexing below needs both entries; a size of 3 would mean Hidden got
    // in.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->object(), b);
    EXPECT_EQ(list[1]->object(), a);
}

TEST(UiLayout, ListLayoutStacksRowsFromTheTop) {
    Stage s;
    ObjectRef c = s.canvas();
    ObjectRef list = s.widget(c, "Content", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& l = list->add<ListLayout>();
    l.spacing = 10;
    l.padding = 20;
    ObjectRef r1 = s.widget(list, "Row1", {0, 0.5f}, {1, 0.5f}, {0, 0}, {-40, 100});
    ObjectRef r2 = s.widget(list, "Row2", {0, 0.5f}, {1, 0.5f}, {0, 0}, {-40, 50});
    // An inactive row between Row2 and Row3: if the list counted it, Row3 would land 510 units
    // lower, its height and one spacing.
    ObjectRef gone = s.widget(list, "Gone", {0, 0.5f}, {1, 0.5f}, {0, 0}, {-40, 500});
    gone->setActive(false);
    ObjectRef r3 = s.widget(list, "Row3", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
    s.ui().layout();
    expectRect(r1->find<UiRect>()->screenRect, {20, 1280 - 120}, {700, 1280 - 20});
    // Each top is the bottom of the row above less the spacing: Row1 ends at 1160, so Row2 runs
    // from 1150 down to 1100 and Row3 from 1090 to 1010.
    expectRect(r2->find<UiRect>()->screenRect, {20, 1280 - 180}, {700, 1280 - 130});
    // Row3's x still follows its own anchor and width: 360 - 100 to 360 + 100.
    expectRect(r3->find<UiRect>()->screenRect, {260, 1280 - 270}, {460, 1280 - 190});
    // The rows' own fields are untouched by the layout.
    EXPECT_EQ(r1->find<UiRect>()->anchorMin, (Vec2{0, 0.5f}));
    EXPECT_EQ(r1->find<UiRect>()->size, (Vec2{-40, 100}));
}

TEST(UiLayout, EveryWidgetLoadsFromASceneFile) {
    Stage s;
    // Checks that these classes and fields load under these names; no value is read back. Colours
    // come in both spellings, hex string and list of numbers.
    ASSERT_TRUE(s.loadScene(R"({"objects": [{"name": "Canvas", "behaviours": [{"class": "Canvas"}], "children": [
      {"name": "Panel", "behaviours": [
        {"class": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0], "raycastTarget": true}},
        {"class": "Panel", "fields": {"colour": "#102030cc", "cornerRadius": 12, "outlineColour": "#ffffff", "outlineWidth": 3}},
        {"class": "ListLayout", "fields": {"spacing": 4, "padding": 2}}]},
      {"name": "Needle", "behaviours": [
        {"class": "UiRect", "fields": {"size": [64, 64]}},
        {"class": "Image", "fields": {"sprite": "needle", "colour": [1, 0, 0], "fillAmount": 3, "fillMethod": "radial",
                                      "fillOrigin": "top", "fillClockwise": false, "fillArc": 180, "rotation": 45,
                                      "preserveAspect": true}},
        {"class": "UiAnimator", "fields": {"playOnShow": "pop", "unscaledTime": true, "clips": [
          {"trigger": "pop", "tweens": [{"kind": "pulse", "amount": 1.5, "duration": 0.2, "ease": "linear"},
                                        {"kind": "move", "offsetFrom": [0, -10, 0], "offsetTo": [0, 0, 0], "delay": 0.1}]}]}}]},
      {"name": "Name", "behaviours": [
        {"class": "UiRect", "fields": {"size": [300, 60]}},
        {"class": "InputField", "fields": {"placeholder": "Your name", "characterLimit": 12, "autoFocus": true,
                                           "textColour": "#000000", "fontSize": 30}},
        {"class": "Text", "fields": {"text": "hi", "shadow": true, "wrap": false, "bold": true, "alignment": "left"}}]}]},
      {"name": "Label", "position": [0, 2, 5], "behaviours": [{"class": "WorldText", "fields": {"text": "+ 10", "fontSize": 40}}]}
    ]})")) << s.engine->lastLoadError();
    // A misspelt field must fail the load rather than be skipped, and the error must quote it.
    EXPECT_FALSE(s.loadScene(R"({"objects": [{"name": "X", "behaviours": [{"class": "Image", "fields": {"sprit": "coin"}}]}]})"));
    EXPECT_NE(s.engine->lastLoadError().find("no field 'sprit'"), std::string::npos) << s.engine->lastLoadError();
}
