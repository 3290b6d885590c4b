#pragma once
// What a benchmark records of each frame: its wall time, its heap allocations (read from
// the preloaded probe, bench/probe/probe.c, when it is there) and whether it was a steady
// frame: no scene load in it or in the frame before, and no object made or freed in it or
// in the two frames before (platform recycles, pick-ups and their effects are not steady
// frames, nor the two after them, in which the physics world's broadphase moves the new
// colliders into its tree of still ones).
//
//   LD_PRELOAD=build/librollway_probe.so ROLLWAY_PROBE_CLASSIFY=1 build/rollway_bench ...
//
// Without the probe the allocation counters read zero and `probed()` is false. "allocs" are
// ours (the game, the engine, ImGui, SDL); the GL driver's and the physics library's are
// counted apart (with ROLLWAY_PROBE_CLASSIFY=1; else they are in ours).

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/scene/Engine.h"

namespace rollway::bench {

struct ProbeCounts {
    std::uint64_t ours = 0;     // main thread, outside the GL driver
    std::uint64_t driver = 0;   // main thread, inside the GL driver
    std::uint64_t other = 0;    // other threads
    std::uint64_t bytes = 0;    // asked for on the main thread
    std::uint64_t frames = 0;
    std::uint64_t physics = 0;  // main thread, inside the physics library (Bullet)
};

inline ProbeCounts (*probeFunction())() {
    static auto f = reinterpret_cast<ProbeCounts (*)()>(dlsym(RTLD_DEFAULT, "rollway_probe_counts"));
    return f;
}
inline bool probed() { return probeFunction() != nullptr; }
// Prints the stack of each allocation while on (ROLLWAY_BENCH_TRACE=N traces the Nth
// recorded frame of every watch).
inline void probeTrace(bool on) {
    static auto f = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "rollway_probe_trace"));
    if (f) f(on ? 1 : 0);
}
inline ProbeCounts probeNow() { return probed() ? probeFunction()() : ProbeCounts{}; }

// Counts the scene loads the engine makes (installed as a system).
class LoadCounter : public EngineSystem {
public:
    void sceneChanged() override { ++loads; }
    int loads = 0;
};

struct FrameRecord {
    double ms = 0;
    std::uint64_t ours = 0, driver = 0, physics = 0, bytes = 0;
    bool steady = true;
    bool load = false;   // a scene load in it or in the frame before
};

class FrameWatch {
public:
    explicit FrameWatch(Engine& engine) : engine_(engine) {
        frames_.reserve(4096);   // its own records allocate nothing in the frames it measures
        counter_ = engine.system<LoadCounter>();
        if (!counter_) counter_ = &engine.addSystem(std::make_unique<LoadCounter>());
    }

    // Runs `frame` (one engine frame, drawn or not) and records it.
    template <class Frame>
    const FrameRecord& record(Frame&& frame) {
        const int loads = counter_->loads;
        const std::size_t objects = engine_.objectCount();
        const std::uint64_t serial = engine_.nextSerial();   // advances the serial; harmless
        static const long traced = std::getenv("ROLLWAY_BENCH_TRACE") ? std::atol(std::getenv("ROLLWAY_BENCH_TRACE")) : -1;
        const bool trace = long(frames_.size()) == traced;
        const ProbeCounts before = probeNow();
        if (trace) probeTrace(true);
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const auto t1 = std::chrono::steady_clock::now();
        if (trace) probeTrace(false);
        const ProbeCounts after = probeNow();
        FrameRecord r;
        r.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        r.ours = after.ours - before.ours;
        r.driver = after.driver - before.driver;
        r.physics = after.physics - before.physics;
        r.bytes = after.bytes - before.bytes;
        const bool loaded = counter_->loads != loads;
        r.load = loaded || lastLoaded_;
        lastLoaded_ = loaded;
        // Objects made take serials; objects freed leave the count.
        const bool changed = engine_.objectCount() != objects || engine_.nextSerial() != serial + 1;
        sinceChange_ = changed ? 0 : sinceChange_ + 1;
        r.steady = !r.load && sinceChange_ > 2;
        frames_.push_back(r);
        return frames_.back();
    }

    const std::vector<FrameRecord>& frames() const { return frames_; }
    void clear() { frames_.clear(); }

    // Counters for Google Benchmark: allocations per steady frame (median, max), all frames'
    // median, frame times (median, worst outside loads) and frames over 33 ms outside loads.
    void report(benchmark::State& state) const {
        std::vector<double> ours, driver, physics, bytes, all, ms, msOutsideLoads;
        int slow = 0;
        for (const FrameRecord& r : frames_) {
            ms.push_back(r.ms);
            all.push_back(double(r.ours));
            if (!r.load) {
                msOutsideLoads.push_back(r.ms);
                if (r.ms > 33.0) ++slow;
            }
            if (!r.steady) continue;
            ours.push_back(double(r.ours));
            driver.push_back(double(r.driver));
            physics.push_back(double(r.physics));
            bytes.push_back(double(r.bytes));
        }
        state.counters["frameMs"] = median(ms);
        state.counters["worstMs"] = msOutsideLoads.empty() ? 0 : *std::max_element(msOutsideLoads.begin(), msOutsideLoads.end());
        state.counters["over33ms"] = slow;
        state.counters["steadyFrames"] = double(ours.size());
        if (!probed()) return;
        state.counters["allocs"] = median(ours);
        state.counters["allocsMax"] = ours.empty() ? 0 : *std::max_element(ours.begin(), ours.end());
        std::size_t worst = 0;
        for (std::size_t i = 0; i < frames_.size(); ++i)
            if (frames_[i].steady && frames_[i].ours > frames_[worst].ours) worst = i;
        state.counters["allocsMaxAt"] = double(worst);   // the frame's index in the measured run
        state.counters["allocsAnyFrame"] = median(all);
        state.counters["driverAllocs"] = median(driver);
        state.counters["physicsAllocsMax"] = physics.empty() ? 0 : *std::max_element(physics.begin(), physics.end());
        state.counters["kbAsked"] = median(bytes) / 1024.0;
    }

    static double median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }

private:
    Engine& engine_;
    LoadCounter* counter_ = nullptr;
    bool lastLoaded_ = false;
    int sinceChange_ = 3;   // frames since objects were last made or freed
    std::vector<FrameRecord> frames_;
};

}  // namespace rollway::bench
