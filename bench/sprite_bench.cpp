// The pictures drawn in code (src/art, the platform's plain shapes): all of them drawn
// once, as the menu's first frames need them, with the allocations that takes (preload the
// probe, FrameWatch.h).

#include <benchmark/benchmark.h>

#include "FrameWatch.h"
#include "platform/ui/Sprites.h"

namespace rollway::bench {
namespace {

void DrawEveryPicture(benchmark::State& state) {
    const std::vector<std::string> names = SpriteLibrary::proceduralNames();
    std::size_t pixels = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        pixels = 0;
        const ProbeCounts before = probeNow();
        for (const std::string& name : names) pixels += SpriteLibrary::draw(name).rgba.size() / 4;
        allocations += probeNow().ours - before.ours;
    }
    state.counters["pictures"] = double(names.size());
    state.counters["pixels"] = double(pixels);
    if (probed()) state.counters["allocs"] = double(allocations) / double(state.iterations());
}
BENCHMARK(DrawEveryPicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rollway::bench
