// A platform drawn with its merged mesh looks as its parts drawn one by one did: the bot
// plays each environment in a real window (under Xvfb), and at a few frames the same
// moment is drawn twice, merged and not, and the two pictures compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Headful.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/window/Window.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

struct Drawn {
    FramePixels pixels;
    FrameStats stats;
};

// The frame as it stands, drawn again (no update between), merged or not.
Drawn drawNow(Renderer& r, bool merged) {
    r.setMergeStatic(merged);
    r.captureNextFrame();
    r.endFrame();
    return {r.capturedFrame(), r.stats()};
}

// Pixels whose colour differs by more than `by` in a channel.
int differing(const FramePixels& a, const FramePixels& b, int by) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < std::min(a.rgb.size(), b.rgb.size()); i += 3) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])));
        n += d > by;
    }
    return n;
}

TEST(MergedPlatformPictures, EachEnvironmentLooksTheSameMergedAndPartByPart) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    for (const char* env : {"city", "desert", "snow", "jungle", "train"}) {
        SCOPED_TRACE(env);
        TempDir data;
        Log::setEcho(false);
        EngineConfig c;
        c.assetDir = ROLLWAY_ASSET_DIR;
        c.dataDir = data.path();
        c.seed = 3;
        c.headless = false;
        c.scenes = gameScenes();
        Engine engine(c);
        installGameSystems(engine);
        Autoplay::install(engine, true);
        engine.prefs().setString("selected_env", env);
        std::string error;
        auto w = Window::open({540, 960, "Rollway merged test", false, true}, error);
        ASSERT_TRUE(w) << error;
        Window& window = *w;
        Renderer& renderer = engine.addSystem(std::make_unique<Renderer>(engine, std::move(w)));
        ASSERT_TRUE(engine.loadSceneNow(2)) << engine.lastLoadError();
        int frame = 0;
        for (int at : {90, 420, 900}) {
            for (; frame < at; ++frame) {
                window.pumpEvents(engine.input());
                engine.input().setScreenSize(window.gameArea().size);
                engine.runFrame(1.0f / 60.0f);
            }
            SCOPED_TRACE(at);
            const Drawn merged = drawNow(renderer, true);
            const Drawn parts = drawNow(renderer, false);
            EXPECT_GT(merged.stats.merged, 100);
            EXPECT_EQ(parts.stats.merged, 0);
            // Fewer instances for the same objects.
            EXPECT_LT(merged.stats.instances + 50, parts.stats.instances);
            ASSERT_EQ(merged.pixels.rgb.size(), parts.pixels.rgb.size());
            ASSERT_FALSE(merged.pixels.rgb.empty());
            // The same picture but for a few edge pixels the rasteriser rounds the other way
            // (the merged vertices are placed in the platform's space first).
            const int pixels = merged.pixels.width * merged.pixels.height;
            EXPECT_LE(differing(merged.pixels, parts.pixels, 8), pixels / 5000);
            EXPECT_LE(differing(merged.pixels, parts.pixels, 2), pixels / 500);
        }
    }
}

}  // namespace
}  // namespace rollway::test
