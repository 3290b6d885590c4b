// The game as a player sees it, in a 540 x 960 window under Xvfb (software GL): a run of
// each environment played by the bot (frames per second, frame times, allocations per
// frame), the menu at rest, and the switch from the menu to the first drawn game frame.
// Compare the frame rates with BM_RenderClearOnly (render_bench.cpp) of the same run.
// For allocation counts preload the probe (FrameWatch.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <time.h>

#include "FrameWatch.h"
#include "WindowRig.h"
#include "flow/gameManager.h"
#include "world/platform.h"

namespace rollway::bench {
namespace {

const char* const environments[] = {"city", "desert", "snow", "jungle", "train"};

// CPU time of the whole process, every thread: with a software GL driver its rasteriser
// threads' work too, which frame times under a shared machine's load hide.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// 1,200 frames of a run (the bot steering, reviving with coins and starting again after a
// game over) after 300 frames of start: the tutorial, the tap and the speed-up.
void WindowedAutoplay(benchmark::State& state) {
    WindowRig rig(2, environments[state.range(0)], true);
    if (!rig.renderer) {
        state.SkipWithError(("no window: " + rig.error).c_str());
        return;
    }
    for (int i = 0; i < 300; ++i) rig.frame();
    FrameWatch watch(*rig.engine);
    double drawn = 0, merged = 0, calls = 0;
    const double cpuStart = processCpuMs();
    for (auto _ : state) {
        watch.record([&] { rig.frame(); });
        const FrameStats& s = rig.renderer->stats();
        drawn += s.instances;
        merged += s.merged;
        calls += s.sceneCalls;
    }
    state.SetLabel(environments[state.range(0)]);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["objects"] = double(rig.engine->objectCount());
    // Per frame, on average: instances drawn (objects, and platforms drawn merged), the
    // objects inside those merged platforms, the 3D draw calls (sky included).
    const double frames = double(state.iterations());
    state.counters["drawn"] = drawn / frames;
    state.counters["merged"] = merged / frames;
    state.counters["calls"] = calls / frames;
    // Per frame, all threads (the GL driver's rasterisers too), in ms.
    state.counters["cpuMs"] = (processCpuMs() - cpuStart) / frames;
    watch.report(state);
}
BENCHMARK(WindowedAutoplay)->DenseRange(0, 4)->Iterations(1200)->UseRealTime()->Unit(benchmark::kMillisecond);

// A minute of the bot's run in each environment (3,600 frames after the start): the frames
// that recycle a platform (the track's next z moves on) against the median frame, and apart
// those that lay a kept copy again. The goal: a recycle frame at most 1.5 times the median.
void WindowedRecycleFrames(benchmark::State& state) {
    WindowRig rig(2, environments[state.range(0)], true);
    if (!rig.renderer) {
        state.SkipWithError(("no window: " + rig.error).c_str());
        return;
    }
    for (int i = 0; i < 300; ++i) rig.frame();
    // Apart, those that lay a kept copy again rather than make a template's first.
    std::vector<double> all, recycles, again;
    auto copiesMade = [&] {
        std::size_t n = 0;
        if (platform* track = platform::instance.get())
            for (const TemplateRef& t : track->currrentPlatforms) n += rig.engine->keptCopies(t);
        return n;
    };
    for (auto _ : state) {
        platform* track = platform::instance.get();
        const float z = track ? track->zValue : 0;
        const std::size_t made = copiesMade();
        const auto t0 = std::chrono::steady_clock::now();
        rig.frame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        all.push_back(ms);
        track = platform::instance.get();
        if (!track || track->zValue == z) continue;
        recycles.push_back(ms);
        if (made > 0 && copiesMade() == made) again.push_back(ms);
    }
    state.SetLabel(environments[state.range(0)]);
    const double median = FrameWatch::median(all);
    const double worstRecycle = recycles.empty() ? 0 : *std::max_element(recycles.begin(), recycles.end());
    state.counters["frameMs"] = median;
    state.counters["worstMs"] = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    state.counters["recycles"] = double(recycles.size());
    state.counters["recycleMs"] = FrameWatch::median(recycles);
    state.counters["worstRecycleMs"] = worstRecycle;
    state.counters["worstRecycleRatio"] = median > 0 ? worstRecycle / median : 0;
    const double worstAgain = again.empty() ? 0 : *std::max_element(again.begin(), again.end());
    state.counters["laidAgain"] = double(again.size());
    state.counters["worstLaidAgainRatio"] = median > 0 ? worstAgain / median : 0;
}
BENCHMARK(WindowedRecycleFrames)->DenseRange(0, 4)->Iterations(3600)->UseRealTime()->Unit(benchmark::kMillisecond);

// The menu at rest (its opening animations over), drawn.
void WindowedMenuFrame(benchmark::State& state) {
    WindowRig rig(1, "city", false);
    if (!rig.renderer) {
        state.SkipWithError(("no window: " + rig.error).c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) rig.frame();
    FrameWatch watch(*rig.engine);
    for (auto _ : state) watch.record([&] { rig.frame(); });
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    watch.report(state);
}
BENCHMARK(WindowedMenuFrame)->Iterations(600)->UseRealTime()->Unit(benchmark::kMillisecond);

// The catalogue's select (gameManager.tapToStart) to the first game frame on the screen:
// the frames of the asynchronous load and the first drawn frame of the game scene. Cold:
// the first run of a fresh game (nothing of the game scene read yet), as a player's first
// run; warm: a later run of the same game. The split: the frame that switches scenes
// ("switch_ms") and the game scene's first drawn frame ("first_ms"), medians.
void WindowedMenuToFirstGameFrame(benchmark::State& state) {
    const bool cold = state.range(0) == 0;
    std::unique_ptr<WindowRig> rig;
    int frames = 0;
    std::vector<double> switchMs, firstMs;
    auto timedFrame = [&] {
        auto t = std::chrono::steady_clock::now();
        rig->frame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    };
    for (auto _ : state) {
        if (cold || !rig) {
            rig.reset();
            rig = std::make_unique<WindowRig>(0, "city", false);
            if (!rig->renderer) {
                state.SkipWithError(("no window: " + rig->error).c_str());
                return;
            }
            rig->frame();   // the flow controller joins from the splash and stays
            if (!cold) {    // one run first
                rig->engine->loadSceneNow(1);
                rig->frame();
                gameManager::Instance->tapToStart();
                for (int i = 0; i < 10; ++i) rig->frame();
            }
        }
        rig->engine->loadSceneNow(1);
        for (int i = 0; i < 60; ++i) rig->frame();   // the menu drawn, its pictures made
        auto t0 = std::chrono::steady_clock::now();
        gameManager::Instance->tapToStart();
        frames = 0;
        while (rig->engine->currentScene() != 2 && frames++ < 1000) {
            const double ms = timedFrame();
            if (rig->engine->currentScene() == 2) switchMs.push_back(ms);
        }
        firstMs.push_back(timedFrame());   // the game scene's first frame, drawn
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (rig->engine->currentScene() != 2) state.SkipWithError("the game scene did not load");
    }
    state.SetLabel(cold ? "cold" : "warm");
    state.counters["frames"] = frames + 1;
    state.counters["switch_ms"] = FrameWatch::median(switchMs);
    state.counters["first_ms"] = FrameWatch::median(firstMs);
}
BENCHMARK(WindowedMenuToFirstGameFrame)->Arg(0)->Arg(1)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rollway::bench
