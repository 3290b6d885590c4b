// The menu's loads and frame: the splash opening the menu, the catalogue's select loading
// the game scene (both without the splash's designed wait), and one headless menu frame.

#include <benchmark/benchmark.h>

#include "app/GameSetup.h"
#include "flow/gameManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rollway {
namespace {

struct Game {
    Engine engine{EngineConfig{ROLLWAY_ASSET_DIR, {}, 4, true, gameScenes()}};
    Game() {
        Log::setEcho(false);
        installGameSystems(engine);
    }
    void frame() { engine.runFrame(1.0f / 60); }
};

// Splash to menu, as splash.load_Mainmenu does it: the switch at the end of a frame, and
// the frame after it in which the whole menu starts.
void SplashToMenuLoad(benchmark::State& state) {
    Game g;
    for (auto _ : state) {
        state.PauseTiming();
        g.engine.loadSceneNow(0);
        g.frame();
        state.ResumeTiming();
        g.engine.loadScene(1);
        g.frame();
        g.frame();
        if (g.engine.currentScene() != 1) state.SkipWithError("the menu did not load");
    }
}
BENCHMARK(SplashToMenuLoad)->Unit(benchmark::kMillisecond);

// Menu to game, as the catalogue's select does it (gameManager.tapToStart): the scene is
// read on a worker thread and built when it is ready; timed until the game scene's first
// frame has run.
void MenuToGameLoad(benchmark::State& state) {
    Game g;
    g.engine.loadSceneNow(0);   // the flow controller joins here and stays
    g.frame();
    for (auto _ : state) {
        state.PauseTiming();
        g.engine.loadSceneNow(1);
        g.frame();
        state.ResumeTiming();
        gameManager::Instance->tapToStart();
        int frames = 0;
        while (g.engine.currentScene() != 2 && frames++ < 1000) g.frame();
        g.frame();
        state.counters["frames"] = frames;
        if (g.engine.currentScene() != 2) state.SkipWithError("the game scene did not load");
    }
}
BENCHMARK(MenuToGameLoad)->Unit(benchmark::kMillisecond);

// One frame of the menu at rest, headless (no drawing).
void MenuFrame(benchmark::State& state) {
    Game g;
    g.engine.loadSceneNow(1);
    for (int i = 0; i < 120; ++i) g.frame();   // started, opening animations over
    for (auto _ : state) g.frame();
    state.counters["objects"] = double(g.engine.objectCount());
}
BENCHMARK(MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rollway
