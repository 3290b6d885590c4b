// Headless frames of the game scene in a run: the game alone, driven by a scripted player
// (the bot's own inputs of an earlier run of the same seed, played back: no ray casts),
// next to GameScenePhysicsStep (game_bench.cpp), so the game's own cost reads as a ratio;
// the same run with the bot looking and steering; the bot's look at the road alone; and
// the allocations of each (preload the probe, FrameWatch.h).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "FrameWatch.h"
#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "tyre/Tyre3.h"
#include "flow/gameManager.h"

namespace rollway::bench {
namespace {

// What the player did in one frame, as the frame's input snapshot saw it.
struct PlayerFrame {
    bool down = false, up = false, left = false, right = false;
    Vec2 at;
};

// Installed first: notes each frame's snapshot.
class InputRecorder : public EngineSystem {
public:
    explicit InputRecorder(Engine& e) : engine_(e) {}
    void beginFrame() override {
        const Input& in = engine_.input();
        frames.push_back({in.pointerWentDown(), in.pointerWentUp(), in.keyPressed(Key::A), in.keyPressed(Key::D),
                          in.pointerPosition()});
    }
    std::vector<PlayerFrame> frames;

private:
    Engine& engine_;
};

// Pushes a recorded frame's input one frame ahead, as the bot did, so it lands in the same
// frame's snapshot.
class InputPlayer : public EngineSystem {
public:
    InputPlayer(Engine& e, std::vector<PlayerFrame> frames) : engine_(e), frames_(std::move(frames)) {}
    void beginFrame() override {
        std::size_t next = std::size_t(engine_.time().frameCount);   // the next frame's index
        if (next >= frames_.size()) return;
        const PlayerFrame& f = frames_[next];
        Input& in = engine_.input();
        if (f.down) in.push(InputEvent(InputEvent::Kind::PointerDown, f.at));
        if (f.up) in.push(InputEvent(InputEvent::Kind::PointerUp, f.at));
        for (auto [pressed, key] : {std::pair{f.left, Key::A}, std::pair{f.right, Key::D}})
            if (pressed) {
                InputEvent k(InputEvent::Kind::KeyDown);
                k.key = key;
                in.push(k);
            }
    }

private:
    Engine& engine_;
    std::vector<PlayerFrame> frames_;
};

constexpr int warmFrames = 600;     // the tutorial, the tap, up to speed
constexpr int measuredFrames = 1800;

std::unique_ptr<Engine> gameEngine(const char* env) {
    Log::setEcho(false);
    auto engine = std::make_unique<Engine>(EngineConfig{ROLLWAY_ASSET_DIR, {}, 4, true, gameScenes()});
    installGameSystems(*engine);
    engine->prefs().setString("selected_env", env);
    return engine;
}

// The bot's inputs over a whole run of the city, frame by frame (made once).
const std::vector<PlayerFrame>& botInputs() {
    static const std::vector<PlayerFrame> inputs = [] {
        auto engine = gameEngine("city");
        auto& recorder = engine->addSystem(std::make_unique<InputRecorder>(*engine));
        Autoplay::install(*engine, true);
        engine->loadSceneNow(2);
        for (int i = 0; i < warmFrames + measuredFrames + 10; ++i) engine->runFrame(1.0f / 60);
        return recorder.frames;
    }();
    return inputs;
}

// The game scene loaded and brought up to speed, then each measured frame watched.
void measureRun(benchmark::State& state, Engine& engine) {
    engine.loadSceneNow(2);
    for (int i = 0; i < warmFrames; ++i) engine.runFrame(1.0f / 60);
    FrameWatch watch(engine);
    for (auto _ : state) watch.record([&] { engine.runFrame(1.0f / 60); });
    state.counters["objects"] = double(engine.objectCount());
    state.counters["score"] = gameManager::Instance ? gameManager::Instance->score : -1;
    watch.report(state);
}

void GameFrameScriptedPlayer(benchmark::State& state) {
    const auto& inputs = botInputs();
    auto engine = gameEngine("city");
    engine->addSystem(std::make_unique<InputPlayer>(*engine, inputs));
    measureRun(state, *engine);
}
BENCHMARK(GameFrameScriptedPlayer)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

void GameFrameWithBot(benchmark::State& state) {
    auto engine = gameEngine("city");
    Autoplay::install(*engine, true);
    measureRun(state, *engine);
}
BENCHMARK(GameFrameWithBot)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

// The bot's look at the road in one frame: the clearance of the three lanes and the
// batteries ahead in each, with the tyre at speed.
void BotLookAhead(benchmark::State& state) {
    auto engine = gameEngine("city");
    Autoplay& bot = Autoplay::install(*engine, true);
    engine->loadSceneNow(2);
    for (int i = 0; i < warmFrames; ++i) engine->runFrame(1.0f / 60);
    Tyre3* tyre = Tyre3::instance.get();
    if (!tyre || !tyre->object()->child(1)) {
        state.SkipWithError("no tyre");
        return;
    }
    Vec3 at = tyre->object()->child(1)->position();
    float sum = 0;
    ProbeCounts before = probeNow();
    for (auto _ : state)
        for (int lane = -1; lane <= 1; ++lane) {
            sum += bot.clearance(lane, at, 90);
            sum += bot.batteryAhead(lane, at) ? 1.0f : 0.0f;
        }
    benchmark::DoNotOptimize(sum);
    if (probed()) state.counters["allocs"] = double(probeNow().ours - before.ours) / double(state.iterations());
}
BENCHMARK(BotLookAhead)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rollway::bench
