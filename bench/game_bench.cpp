// One headless frame of the real game scene in the middle of a run, the bot driving: the
// cost of everything a frame does except drawing.

#include <benchmark/benchmark.h>

#include <chrono>

#include "FrameWatch.h"
#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "world/platform.h"

namespace rollway {
namespace {

void GameSceneFrameDuringARun(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine(EngineConfig{ROLLWAY_ASSET_DIR, {}, 4, true, gameScenes()});
    installGameSystems(engine);
    Autoplay::install(engine, true);
    engine.prefs().setString("selected_env", "city");
    engine.loadSceneNow(2);
    for (int i = 0; i < 600; ++i) engine.runFrame(1.0f / 60);  // tutorial, tap, up to speed
    for (auto _ : state) engine.runFrame(1.0f / 60);
    state.counters["objects"] = double(engine.objectCount());
}
BENCHMARK(GameSceneFrameDuringARun)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rollway

namespace rollway {
namespace {

// The game scene rolling with the bot, ready to measure.
struct RunningGame {
    Engine engine{EngineConfig{ROLLWAY_ASSET_DIR, {}, 4, true, gameScenes()}};
    explicit RunningGame(const char* env) {
        Log::setEcho(false);
        installGameSystems(engine);
        Autoplay::install(engine, true);
        engine.prefs().setString("selected_env", env);
        engine.loadSceneNow(2);
        for (int i = 0; i < 600; ++i) engine.runFrame(1.0f / 60);
    }
};

// The oldest generated platform destroyed and the next one laid, with the frame that frees
// the old one and enters the new one's colliders: the tyre stands at the start (tutorial
// up, no bot), so no crash or new run comes between the recycles and the chain stays
// the game's.
void PlatformRecycle(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine(EngineConfig{ROLLWAY_ASSET_DIR, {}, 4, true, gameScenes()});
    installGameSystems(engine);
    engine.prefs().setString("selected_env", "train");
    engine.loadSceneNow(2);
    for (int i = 0; i < 60; ++i) engine.runFrame(1.0f / 60);
    platform* track = platform::instance.get();
    Object* parent = track->parent.get();
    auto oldest = [&]() -> Object* {
        for (Object* p : parent->children())
            if (p->name() == "PLATFORM" && !p->dying()) return p;
        return nullptr;
    };
    double lay = 0, frame = 0;
    const bench::ProbeCounts before = bench::probeNow();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        track->DestroyPlatform(oldest()->ref());
        auto t1 = std::chrono::steady_clock::now();
        engine.runFrame(1.0f / 60);
        auto t2 = std::chrono::steady_clock::now();
        lay += std::chrono::duration<double, std::micro>(t1 - t0).count();
        frame += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    // Laying the new platform, and the frame that frees the old one.
    state.counters["layUs"] = benchmark::Counter(lay, benchmark::Counter::kAvgIterations);
    state.counters["frameUs"] = benchmark::Counter(frame, benchmark::Counter::kAvgIterations);
    state.counters["objects"] = double(engine.objectCount());
    // With the probe preloaded: a recycle's allocations (the lay and the frame).
    if (bench::probed())
        state.counters["allocs"] = double(bench::probeNow().ours - before.ours) / double(state.iterations());
}
BENCHMARK(PlatformRecycle)->Unit(benchmark::kMicrosecond);

// One physics step of the same running scene, alone: the physics share of a frame is this
// times the steps per frame (5 in 6 frames at 60 frames per second).
void GameScenePhysicsStep(benchmark::State& state) {
    RunningGame game("city");
    PhysicsWorld& physics = PhysicsWorld::of(game.engine);
    for (auto _ : state) {
        physics.physicsStep(0.02f);
        physics.afterPhysicsStep();
    }
}
BENCHMARK(GameScenePhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rollway

namespace rollway {
namespace {

// A train platform laid and torn down in an otherwise empty world: the loader's and the
// physics world's share of a recycle, without a run around it.
void LayAndClearOnePlatform(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine(EngineConfig{ROLLWAY_ASSET_DIR, {}, 4, true});
    PhysicsWorld::of(engine);
    TemplateRef tmpl = engine.loadTemplate("platform_train_1");
    double lay = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ObjectRef p = engine.instantiate(tmpl, {0, 0, 400}, {});
        lay += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        engine.destroy(p);
        engine.runFrame(1.0f / 60);
    }
    state.counters["layUs"] = benchmark::Counter(lay, benchmark::Counter::kAvgIterations);
    state.counters["objects"] = double(engine.objectCount());
}
BENCHMARK(LayAndClearOnePlatform)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rollway
