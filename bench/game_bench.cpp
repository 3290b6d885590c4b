// One headless frame of the real game scene in the middle of a run, the bot driving: the
// cost of everything a frame does except drawing.

#include <benchmark/benchmark.h>

#include "app/Autoplay.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"

namespace rollway {
namespace {

void GameSceneFrameDuringARun(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine(EngineConfig{ROLLWAY_ASSET_DIR, {}, 4, true});
    PhysicsWorld::of(engine);
    Device::of(engine);
    AudioSystem::of(engine);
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
