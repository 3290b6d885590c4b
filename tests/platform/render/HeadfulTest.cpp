// The renderer in a real window (under Xvfb): scenes of our own test data draw as a player
// would see them.

#include <gtest/gtest.h>

#include "../ui/UiTestKit.h"
#include "Headful.h"
#include "ScreenPixels.h"
#include "app/WindowedRun.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/window/Window.h"

using namespace rollway;
using testkit::Stage;

namespace {

const std::filesystem::path testScenes = std::filesystem::path(__FILE__).parent_path() / "data";

// Draws `frames` frames of scene `index` of the test data in a 540 x 960 window.
struct Drawn {
    pixels::Picture picture;
    FrameStats stats;
    std::vector<std::pair<std::string, ScreenRect>> rects;
    std::optional<Vec3> tyreOnScreen;
};

Drawn draw(int index, int frames = 3) {
    Drawn out;
    Stage s({540, 960}, testScenes);
    EXPECT_TRUE(s.engine->loadSceneNow(index)) << s.engine->lastLoadError();
    std::string error;
    auto window = Window::open({540, 960, "Rollway test", false, true}, error);
    if (!window) {
        ADD_FAILURE() << error;
        return out;
    }
    Window& w = *window;
    Renderer& r = s.engine->addSystem(std::make_unique<Renderer>(*s.engine, std::move(window)));
    for (int i = 0; i < frames; ++i) {
        w.pumpEvents(s.engine->input());
        s.engine->input().setScreenSize(w.drawableSize());
        if (i == frames - 1) r.captureNextFrame();
        s.frame();
    }
    const FramePixels& f = r.capturedFrame();
    out.picture = {f.width, f.height, f.rgb};
    out.stats = r.stats();
    for (UiRect* rect : s.ui().drawList()) out.rects.push_back({rect->object()->name(), rect->screenRect});
    if (Camera* cam = drawingCamera(*s.engine))
        for (Object* o : s.engine->roots())
            if (o->name() == "Tyre") out.tyreOnScreen = cam->worldToScreen(o->position(), w.drawableSize());
    return out;
}

ScreenRect rectOf(const Drawn& d, const std::string& name) {
    for (auto& [n, r] : d.rects)
        if (n == name) return r;
    ADD_FAILURE() << "no widget " << name;
    return {};
}

}  // namespace

TEST(HeadfulRender, TheMenuAndTheGameSceneDrawAndDiffer) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    Drawn menu = draw(1), game = draw(2);
    ASSERT_EQ(menu.picture.width, 540);
    ASSERT_EQ(menu.picture.height, 960);
    for (const Drawn* d : {&menu, &game}) {
        int colours;
        double commonest;
        pixels::variety(d->picture, colours, commonest);
        EXPECT_GT(colours, 60);
        EXPECT_LT(commonest, 0.6);
    }
    EXPECT_GT(pixels::difference(menu.picture, game.picture), 0.5);

    // The play button is where its layout says, in its own colour (left of its label).
    ScreenRect play = rectOf(menu, "PlayButton");
    EXPECT_NEAR(play.centre().x, 270, 1);
    std::uint32_t at = menu.picture.at(int(play.min.x + 40), int(play.centre().y));
    EXPECT_TRUE(pixels::near(at, 0x3cc46a, 10)) << pixels::hex(at);
    // A non-interactable button shows its disabled look: grey, not its white.
    ScreenRect more = rectOf(menu, "DisabledButton");
    std::uint32_t grey = menu.picture.at(int(more.min.x + 20), int(more.centre().y));
    EXPECT_FALSE(pixels::near(grey, 0xffffff, 40)) << pixels::hex(grey);
}

TEST(HeadfulRender, TheGameSceneDrawsItsObjectsInAFewInstancedBatches) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    Drawn game = draw(2);
    EXPECT_GT(game.stats.instances, 150);
    EXPECT_LE(game.stats.batches, 12);
    EXPECT_EQ(game.stats.sceneCalls, game.stats.batches + 1);   // and the sky
    EXPECT_LT(game.stats.drawCalls, 40);
    // The dark tyre is drawn where the camera projects it.
    ASSERT_TRUE(game.tyreOnScreen);
    std::uint32_t tyre = game.picture.at(int(game.tyreOnScreen->x), int(game.tyreOnScreen->y));
    EXPECT_TRUE(pixels::near(tyre, 0x202226, 40)) << pixels::hex(tyre);
    // The sky is at the top middle, between the buildings: blue above the fog.
    std::uint32_t sky = game.picture.at(270, 960 - 200);
    EXPECT_GT(int(sky & 255), int((sky >> 16) & 255)) << pixels::hex(sky);
}

TEST(HeadfulRender, ScreenshotModeWritesThePng) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    Stage s({540, 960}, testScenes);
    ASSERT_TRUE(s.engine->loadSceneNow(0));
    auto file = s.dir / "splash.png";
    WindowOptions o;
    o.width = 360;
    o.height = 640;
    o.screenshot = file.string();
    o.frames = 2;
    EXPECT_EQ(runWindowed(*s.engine, o), 0);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

// Sprite textures follow the scene: after a switch from the menu to the game scene, those
// the game scene does not draw in its first frame go, and the renderer holds what one that
// drew only the game scene holds.
TEST(HeadfulRender, TexturesTheNewSceneDoesNotDrawAreReleased) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    const int gameAlone = draw(2, 40).stats.textures;
    Stage s({540, 960}, testScenes);
    ASSERT_TRUE(s.engine->loadSceneNow(1)) << s.engine->lastLoadError();
    std::string error;
    auto window = Window::open({540, 960, "Rollway test", false, true}, error);
    ASSERT_TRUE(window) << error;
    Window& w = *window;
    Renderer& r = s.engine->addSystem(std::make_unique<Renderer>(*s.engine, std::move(window)));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            w.pumpEvents(s.engine->input());
            s.engine->input().setScreenSize(w.drawableSize());
            s.frame();
        }
    };
    frames(3);
    const int menu = r.stats().textures;
    s.engine->loadScene(2);
    frames(3);   // the switch at the end of the next frame, the game's first drawn, then the one after
    ASSERT_EQ(s.engine->currentScene(), 2);
    EXPECT_LE(r.stats().textures, gameAlone) << "the menu's pictures are still held beside the game's";
    frames(37);
    EXPECT_GT(gameAlone, 0);
    EXPECT_GT(menu, gameAlone);
    EXPECT_EQ(r.stats().textures, gameAlone);
}

// Pictures drawn smaller than their bitmaps read the texture's smaller levels, which are
// made with it: a white circle button and the coin show their colours, not the black of a
// texture with levels missing.
TEST(HeadfulRender, PicturesDrawnSmallerThanTheirBitmapsKeepTheirColours) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    Drawn menu = draw(1);
    ScreenRect circle = rectOf(menu, "SettingsButton");
    ASSERT_GT(circle.max.x - circle.min.x, 20);
    std::uint32_t edge = menu.picture.at(int(circle.min.x + 8), int(circle.centre().y));
    EXPECT_TRUE(pixels::near(edge, 0xffffff, 40)) << pixels::hex(edge);
    ScreenRect bank = rectOf(menu, "CoinBank");
    // The coin sits 40 units (30 pixels at this size) in from the bank's left edge.
    std::uint32_t coin = menu.picture.at(int(bank.min.x + 30), int(bank.centre().y));
    EXPECT_GT(int(coin >> 16), 150) << pixels::hex(coin);   // golden: much red
    EXPECT_GT(int((coin >> 8) & 255), 100) << pixels::hex(coin);
}
