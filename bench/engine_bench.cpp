// The engine's own costs: one headless frame of a busy scene, and an asynchronous load.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/GameSetup.h"
#include "platform/core/Log.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Engine.h"

namespace rollway {
namespace {

// The least a behaviour can do every frame.
class Ticker : public Behaviour {
    ROLLWAY_BEHAVIOUR(Ticker)
public:
    int ticks = 0;
    void frame() override { ++ticks; }
    static void describe(Describe<Ticker>& d) { d.field("ticks", &Ticker::ticks); }
};
ROLLWAY_REGISTER(Ticker)

// An asset folder holding a game scene of `count` objects, each with a Ticker.
std::filesystem::path sceneFolder(int count) {
    auto dir = std::filesystem::temp_directory_path() / ("rollway-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream out(dir / "scenes" / "game.json");
    out << "{\"objects\": [";
    for (int i = 0; i < count; ++i)
        out << (i ? "," : "") << "{\"name\": \"o" << i << "\", \"position\": [" << i << ", 0, 0], "
            << "\"behaviours\": [{\"class\": \"Ticker\", \"fields\": {\"ticks\": 0}}]}";
    out << "]}";
    for (const char* other : {"splash.json", "menu.json"})
        std::ofstream(dir / "scenes" / other) << "{\"objects\": []}";
    return dir;
}

void HeadlessFrame1000Objects(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine(EngineConfig{sceneFolder(1000), {}, 1, true, gameScenes()});
    engine.loadSceneNow(2);
    engine.runFrame(1.0f / 60);  // everyone started
    for (auto _ : state) engine.runFrame(1.0f / 60);
    state.counters["objects"] = double(engine.objectCount());
}
BENCHMARK(HeadlessFrame1000Objects)->Unit(benchmark::kMicrosecond);

void AsyncLoad1000ObjectScene(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine(EngineConfig{sceneFolder(1000), {}, 1, true, gameScenes()});
    engine.loadSceneNow(1);
    for (auto _ : state) {
        SceneLoad load = engine.loadSceneAsync(2);
        while (!load.isDone()) engine.runFrame(1.0f / 60);
        state.PauseTiming();
        engine.loadSceneNow(1);  // back to an empty scene for the next round
        state.ResumeTiming();
    }
}
BENCHMARK(AsyncLoad1000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rollway
