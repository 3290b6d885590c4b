// Where the window was, kept in the data folder: read back as written, and a file that
// makes no sense ignored with a line saying what is wrong. And the game's area in a window
// of any shape: the largest centred portrait part.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/window/ScreenArea.h"
#include "platform/window/ScreenMapping.h"
#include "platform/window/WindowPlace.h"
#include "support/TestWorld.h"

namespace rollway {

TEST(WindowPlaceFile, IsReadBackAsWrittenAndRewrittenWhole) {
    test::TempDir dir;
    EXPECT_FALSE(WindowPlace::load(dir.path()));   // a first launch: nothing, and nothing said
    WindowPlace place{-120, 45, 600, 1066, true};
    ASSERT_TRUE(place.save(dir.path() / "new"));   // the folder is made when missing
    EXPECT_EQ(WindowPlace::load(dir.path() / "new"), place);
    place.fullscreen = false;
    place.width = 300;
    ASSERT_TRUE(place.save(dir.path() / "new"));
    EXPECT_EQ(WindowPlace::load(dir.path() / "new"), place);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "new" / "window.json.part"));
    EXPECT_FALSE(WindowPlace::load({}));
    EXPECT_FALSE(place.save({}));
}

TEST(WindowPlaceFile, AFileThatMakesNoSenseIsIgnoredWithWhatIsWrong) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"x": 1, "y": 2, "width": 500})", "\"height\" is missing or not a whole number"},
        {R"({"x": 1.5, "y": 2, "width": 500, "height": 900})", "\"x\" is missing or not a whole number"},
        {R"({"x": 1, "y": 2, "width": 20, "height": 900})", "\"width\" is 20, outside 64 .. 8192"},
        {R"({"x": 1, "y": 2, "width": 500, "height": 99999})", "\"height\" is 99999, outside 64 .. 8192"},
        {R"({"x": 99999999, "y": 2, "width": 500, "height": 900})", "\"x\" is 99999999, outside"},
        {R"({"x": 1, "y": 2, "width": 500, "height": 900, "fullscreen": "yes"})", "\"fullscreen\" is not true or false"},
    };
    Log::setEcho(false);
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(WindowPlace::parse(c.text, why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
        test::TempDir dir;
        dir.write("window.json", c.text);
        std::size_t before = Log::history().size();
        EXPECT_FALSE(WindowPlace::load(dir.path())) << c.text;
        ASSERT_EQ(Log::history().size(), before + 1) << c.text;
        EXPECT_EQ(Log::history().back(), "window: [" + (dir.path() / "window.json").string() + "] " + why +
                                             "; the window opens at its usual place");
    }
    std::string why;
    auto fine = WindowPlace::parse(R"({"x": -10, "y": 0, "width": 64, "height": 8192})", why);
    ASSERT_TRUE(fine) << why;
    EXPECT_FALSE(fine->fullscreen);
}

TEST(GameArea, IsTheLargestCentredPortraitPartOfTheWindow) {
    const struct {
        Vec2 drawable;
        ScreenArea area;
    } cases[] = {
        {{540, 960}, {{0, 0}, {540, 960}}},        // the game's own shape
        {{1080, 1920}, {{0, 0}, {1080, 1920}}},    // the same on a high-density screen
        {{1280, 1024}, {{352, 0}, {576, 1024}}},   // wider: bars left and right
        {{1920, 1080}, {{656, 0}, {608, 1080}}},
        {{500, 1500}, {{0, 305}, {500, 889}}},     // taller: bars above and below
        {{541, 960}, {{0, 0}, {540, 960}}},        // a pixel to spare stays on the right
        {{0, 960}, {{0, 0}, {0, 0}}},              // minimised
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitArea(c.drawable), c.area) << c.drawable.x << "x" << c.drawable.y;
    // Any shape fits the same way: a replay's screen in another window.
    EXPECT_EQ(fitArea({1000, 1000}, {720, 1280}), (ScreenArea{{218, 0}, {563, 1000}}));
    EXPECT_EQ(fitArea({1000, 1000}, {640, 480}), (ScreenArea{{0, 125}, {1000, 750}}));
}

// A tap lands on the game pixel drawn under it. The renderer places the game's screen (the
// area's size, as the input is told) at fitArea(drawable, screen); a control drawn at a game
// pixel shows at that drawable pixel, which is a window point by the window's own ratio.
TEST(ScreenMapping, ATapLandsOnThePixelDrawnUnderIt) {
    const struct {
        const char* shape;
        Vec2 points, drawable;
        bool letterbox;
    } cases[] = {
        {"page 390x763 at 3 (a notched phone's canvas)", {390, 763}, {1170, 2289}, false},
        {"page 390x763, buffer capped at 2", {390, 763}, {780, 1526}, false},
        {"page 412x915 at 2.6", {412, 915}, {1071, 2379}, false},
        {"window 540x960", {540, 960}, {540, 960}, true},
        {"window 390x844 (taller: bars above and below)", {390, 844}, {390, 844}, true},
        {"window 1280x720 at 2 (wider: bars beside)", {1280, 720}, {2560, 1440}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        ScreenMapping map = mapScreen(c.points, c.drawable, c.letterbox);
        ScreenArea drawn = fitArea(c.drawable, map.area.size);
        if (!c.letterbox) {
            EXPECT_EQ(drawn, (ScreenArea{{0, 0}, c.drawable}));
        }
        for (Vec2 at : {Vec2{0.5f, 0.5f}, Vec2{0.1f, 0.9f}, Vec2{0.85f, 0.12f}}) {
            Vec2 game{at.x * drawn.size.x, at.y * drawn.size.y};
            Vec2 point{(drawn.origin.x + game.x) * c.points.x / c.drawable.x,
                       (c.drawable.y - drawn.origin.y - game.y) * c.points.y / c.drawable.y};
            Vec2 clicked = map.fromPoints(point);
            EXPECT_NEAR(clicked.x, game.x, 0.01f);
            EXPECT_NEAR(clicked.y, game.y, 0.01f);
            Vec2 touched = map.fromFraction({point.x / c.points.x, point.y / c.points.y});
            EXPECT_NEAR(touched.x, game.x, 0.01f);
            EXPECT_NEAR(touched.y, game.y, 0.01f);
        }
    }
}

}  // namespace rollway
