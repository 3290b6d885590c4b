// Drawing speed under Xvfb (software GL, 540 x 960): frames per second of a scene with a
// few hundred objects and a HUD, against a clear-only loop on the same display in the same
// run, with the draw calls per frame. Run on a display, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/rollway_bench --benchmark_filter=Render
// Without a display each benchmark reports an error and is skipped.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/GameSetup.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"

using namespace rollway;

namespace {

const std::filesystem::path testScenes =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "platform" / "render" / "data";

// An engine with one scene loaded and a 540 x 960 window; null with `error` when there is no display.
struct Rig {
    std::filesystem::path data;
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    Window* window = nullptr;

    Rig(const std::filesystem::path& assets, int scene, std::string& error) {
        Log::setEcho(false);
        data = std::filesystem::temp_directory_path() / ("rollway-render-bench-" + std::to_string(::getpid()));
        EngineConfig c;
        c.assetDir = assets;
        c.dataDir = data;
        c.seed = 7;
        c.headless = false;
        c.scenes = gameScenes();
        engine = std::make_unique<Engine>(c);
        UiSystem::of(*engine);
        engine->prefs().setString("selected_env", "city");
        engine->input().setScreenSize({540, 960});
        if (!engine->loadSceneNow(scene)) {
            error = engine->lastLoadError();
            return;
        }
        auto w = Window::open({540, 960, "Rollway bench", false, false}, error);
        if (!w) return;
        window = w.get();
        renderer = &engine->addSystem(std::make_unique<Renderer>(*engine, std::move(w)));
    }
    ~Rig() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void frame() {
        window->pumpEvents(engine->input());
        engine->input().setScreenSize(window->drawableSize());
        engine->runFrame(1.0f / 60.0f);
    }
};

void report(benchmark::State& state, const Rig& rig) {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    const FrameStats& s = rig.renderer->stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["sceneCalls"] = s.sceneCalls;
    state.counters["uiCalls"] = s.uiCalls;
    state.counters["objects"] = s.instances;
}

void sceneLoop(benchmark::State& state, const std::filesystem::path& assets, int scene) {
    if (!std::filesystem::exists(assets / "scenes")) {
        state.SkipWithError("no scenes there");
        return;
    }
    std::string error;
    Rig rig(assets, scene, error);
    if (!rig.renderer) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) rig.frame();   // warm up: meshes, sprites, fonts
    rig.renderer->finish();
    for (auto _ : state) {
        rig.frame();
        rig.renderer->finish();
    }
    report(state, rig);
}

void BM_RenderClearOnly(benchmark::State& state) {
    std::string error;
    Rig rig(testScenes, 0, error);
    if (!rig.renderer) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        rig.window->pumpEvents(rig.engine->input());
        rig.renderer->drawClearOnly();
        rig.renderer->finish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = 0;
}

// Our test track: about 330 objects (platforms, buildings, trees, coins, obstacles) and a HUD.
void BM_RenderTestTrack(benchmark::State& state) { sceneLoop(state, testScenes, 2); }
// The game's own game scene, as a run starts in the city.
void BM_RenderGameScene(benchmark::State& state) { sceneLoop(state, ROLLWAY_ASSET_DIR, 2); }

}  // namespace

BENCHMARK(BM_RenderClearOnly)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderTestTrack)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RenderGameScene)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
