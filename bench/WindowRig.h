#pragma once
// The game in a 540 x 960 window for the drawing benchmarks: the game's systems, optionally
// the bot, one scene loaded, the renderer drawing every frame. Run under a display, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/rollway_bench --benchmark_filter=Windowed
// Without a display `renderer` stays null and `error` says why.

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/window/Window.h"

namespace rollway::bench {

struct WindowRig {
    std::filesystem::path data;
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    Window* window = nullptr;
    std::string error;

    WindowRig(int scene, const std::string& env, bool autoplay) {
        Log::setEcho(false);
        data = std::filesystem::temp_directory_path() / ("rollway-window-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        EngineConfig c;
        c.assetDir = ROLLWAY_ASSET_DIR;
        c.dataDir = data;
        c.seed = 7;
        c.headless = false;
        c.scenes = gameScenes();
        engine = std::make_unique<Engine>(c);
        installGameSystems(*engine);
        if (autoplay) Autoplay::install(*engine, true);
        engine->prefs().setString("selected_env", env);
        engine->input().setScreenSize({540, 960});
        auto w = Window::open({540, 960, "Rollway bench", false, false}, error);
        if (!w) return;
        window = w.get();
        renderer = &engine->addSystem(std::make_unique<Renderer>(*engine, std::move(w)));
        if (!engine->loadSceneNow(scene)) {
            error = engine->lastLoadError();
            renderer = nullptr;
        }
    }
    ~WindowRig() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    // One frame as the windowed game runs it, waited for until the picture is done.
    void frame() {
        window->pumpEvents(engine->input());
        engine->input().setScreenSize(window->drawableSize());
        engine->runFrame(1.0f / 60.0f);
        renderer->finish();
    }
};

}  // namespace rollway::bench
