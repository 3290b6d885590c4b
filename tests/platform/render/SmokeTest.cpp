// The game binary under Xvfb: `rollway --scene N --screenshot FILE --frames N --window WxH`
// draws the real menu and game scenes to PNGs that are not blank and differ.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "../ui/UiTestKit.h"
#include "Headful.h"
#include "ScreenPixels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"

using namespace rollway;

namespace {

const std::filesystem::path assets = ROLLWAY_ASSET_DIR;

// The menu's start control, as a headless run of the same scene lays it out on a 540 x 960
// screen: the largest clickable button, and the colour its look has at rest (when opaque
// and plain), or nullopt.
struct StartButton {
    ScreenRect rect;
    std::optional<std::uint32_t> colour;
    std::string name;
};

std::optional<StartButton> menuStartButton() {
    testkit::Stage s({540, 960}, assets);
    if (!s.engine->loadSceneNow(1)) return std::nullopt;
    s.frame();
    s.frame();   // the login's wait indicator goes with its answer
    s.ui().layout();
    Button* best = nullptr;
    float area = 0;
    for (Button* b : s.engine->findAll<Button>()) {
        UiRect* r = b->object()->find<UiRect>();
        if (!r || s.ui().buttonAt(r->screenRect.centre()) != b || !b->interactable) continue;
        float a = r->screenRect.size().x * r->screenRect.size().y;
        if (a > area) { area = a; best = b; }
    }
    if (!best) return std::nullopt;
    StartButton out{best->object()->find<UiRect>()->screenRect, std::nullopt, best->object()->name()};
    Colour c = best->normalColour;
    Image* img = best->object()->find<Image>();
    Panel* panel = best->object()->find<Panel>();
    bool plain = true;
    if (img) {
        plain = img->sprite.empty() || img->sprite == "square" || img->sprite == "rounded" || img->sprite == "pill";
        c = {c.r * img->colour.r, c.g * img->colour.g, c.b * img->colour.b, c.a * img->colour.a};
    } else if (panel) {
        c = {c.r * panel->colour.r, c.g * panel->colour.g, c.b * panel->colour.b, c.a * panel->colour.a};
    }
    auto byte = [](float f) { return std::uint32_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    if (plain && c.a >= 0.999f) out.colour = byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    return out;
}

bool loadPng(const std::filesystem::path& file, pixels::Picture& out) {
    int w = 0, h = 0, n = 0;
    std::uint8_t* data = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    if (!data) return false;
    out = {w, h, std::vector<std::uint8_t>(data, data + std::size_t(w * h * 3))};
    stbi_image_free(data);
    return true;
}

}  // namespace

TEST(GameScreenshots, MenuAndGameScenesRenderToDifferentPictures) {
    if (!std::filesystem::exists(assets / "scenes" / "menu.json") || !std::filesystem::exists(assets / "scenes" / "game.json"))
        GTEST_SKIP() << "the game's scenes are not there yet";
    if (!headful::haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    auto dir = std::filesystem::temp_directory_path() / ("rollway-smoke-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    pixels::Picture shots[2];
    for (int i = 0; i < 2; ++i) {
        int scene = i + 1;
        auto png = dir / ("scene" + std::to_string(scene) + ".png");
        std::string command = headful::xvfbRun() + "'" ROLLWAY_BINARY "' --data-dir '" + (dir / "data").string() +
                              "' --scene " + std::to_string(scene) + " --screenshot '" + png.string() +
                              "' --frames 30 --window 540x960 > '" + (dir / "log").string() + "' 2>&1";
        int status = 0;
        std::stringstream log;
        for (int attempt = 0; attempt < 3; ++attempt) {   // parallel Xvfb servers can collide at start
            status = std::system(command.c_str());
            log.str("");
            log << std::ifstream(dir / "log").rdbuf();
            if (status == 0 || log.str().find("Xvfb failed") == std::string::npos) break;
        }
        ASSERT_EQ(status, 0) << command << "\n" << log.str();
        ASSERT_TRUE(loadPng(png, shots[i])) << png << "\n" << log.str();
        EXPECT_EQ(shots[i].width, 540);
        EXPECT_EQ(shots[i].height, 960);
        int colours;
        double commonest;
        pixels::variety(shots[i], colours, commonest);
        EXPECT_GT(colours, 12) << "scene " << scene << " looks blank";
        EXPECT_LT(commonest, 0.97) << "scene " << scene << " looks blank";
    }
    EXPECT_GT(pixels::difference(shots[0], shots[1]), 0.2);

    // The start button is where its layout says: its colour near its left edge, clear of an
    // icon and the caption.
    auto start = menuStartButton();
    ASSERT_TRUE(start) << "the menu has no clickable button";
    if (start->colour) {
        std::uint32_t at = shots[0].at(int(start->rect.min.x + start->rect.size().x * 0.04f), int(start->rect.centre().y));
        EXPECT_TRUE(pixels::near(at, *start->colour, 12))
            << start->name << ": " << pixels::hex(at) << " where " << pixels::hex(*start->colour) << " was laid out";
    }
    std::filesystem::remove_all(dir);
}
