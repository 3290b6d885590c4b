// One headless frame of the real game scene in the middle of a run, the bot driving: the
// cost of everything a frame does except drawing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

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
    // Two rounds of the templates first: every one laid and recycled once (the copies a
    // recycle lays again are made then).
    for (int i = 0; i < 12; ++i) {
        track->DestroyPlatform(oldest()->ref());
        engine.runFrame(1.0f / 60);
    }
    // The median of plain frames of the same scene, for the recycle frame to be held against.
    std::vector<double> plain;
    for (int i = 0; i < 120; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        engine.runFrame(1.0f / 60);
        plain.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    double lay = 0, frame = 0;
    const bench::ProbeCounts before = bench::probeNow();
    // ROLLWAY_BENCH_TRACE=N: the stacks of the Nth recycle's allocations (with the probe).
    const char* traceAt = std::getenv("ROLLWAY_BENCH_TRACE");
    long recycle = 0;
    for (auto _ : state) {
        const bool trace = traceAt && ++recycle == std::atol(traceAt);
        if (trace) bench::probeTrace(true);
        auto t0 = std::chrono::steady_clock::now();
        track->DestroyPlatform(oldest()->ref());
        auto t1 = std::chrono::steady_clock::now();
        engine.runFrame(1.0f / 60);
        auto t2 = std::chrono::steady_clock::now();
        if (trace) bench::probeTrace(false);
        lay += std::chrono::duration<double, std::micro>(t1 - t0).count();
        frame += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    // Laying the new platform, and the frame that frees the old one.
    state.counters["layUs"] = benchmark::Counter(lay, benchmark::Counter::kAvgIterations);
    state.counters["frameUs"] = benchmark::Counter(frame, benchmark::Counter::kAvgIterations);
    state.counters["plainFrameUs"] = bench::FrameWatch::median(plain);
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

// A minute of the bot's run in each environment, every frame timed: the frames that
// recycle a platform (the track's next z moves on) against the median of all frames, and
// our allocations in them (with the probe); apart, those that lay a kept copy again rather
// than make the template's first (the warm-up, one per template). The goal: a recycle frame
// at most 1.5 times the median frame, and none of our allocations in it.
void BotRunRecycleFrames(benchmark::State& state) {
    static const char* const envs[] = {"city", "desert", "snow", "jungle", "train"};
    const char* env = envs[state.range(0)];
    state.SetLabel(env);
    std::vector<double> all, recycles, again;
    double recycleAllocs = 0, againAllocs = 0;
    auto copiesMade = [](Engine& engine) {
        std::size_t n = 0;
        if (platform* track = platform::instance.get())
            for (const TemplateRef& t : track->currrentPlatforms) n += engine.keptCopies(t);
        return n;
    };
    for (auto _ : state) {
        RunningGame game(env);
        for (int i = 0; i < 3600; ++i) {
            platform* track = platform::instance.get();
            const float z = track ? track->zValue : 0;
            const std::size_t made = copiesMade(game.engine);
            const bench::ProbeCounts before = bench::probeNow();
            const auto t0 = std::chrono::steady_clock::now();
            game.engine.runFrame(1.0f / 60);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            const bench::ProbeCounts after = bench::probeNow();
            all.push_back(us);
            track = platform::instance.get();
            if (!track || track->zValue == z) continue;
            recycles.push_back(us);
            recycleAllocs += double(after.ours - before.ours);
            if (copiesMade(game.engine) == made && made > 0) {
                again.push_back(us);
                againAllocs += double(after.ours - before.ours);
            }
        }
    }
    const double median = bench::FrameWatch::median(all);
    auto worst = [](const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
    state.counters["medianUs"] = median;
    state.counters["worstUs"] = worst(all);
    state.counters["recycles"] = double(recycles.size());
    state.counters["recycleUs"] = bench::FrameWatch::median(recycles);
    state.counters["worstRecycleRatio"] = median > 0 ? worst(recycles) / median : 0;
    state.counters["laidAgain"] = double(again.size());
    state.counters["laidAgainUs"] = bench::FrameWatch::median(again);
    state.counters["worstLaidAgainRatio"] = median > 0 ? worst(again) / median : 0;
    if (bench::probed()) {
        state.counters["recycleAllocs"] = recycles.empty() ? 0 : recycleAllocs / double(recycles.size());
        state.counters["laidAgainAllocs"] = again.empty() ? 0 : againAllocs / double(again.size());
    }
}
BENCHMARK(BotRunRecycleFrames)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMicrosecond);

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
