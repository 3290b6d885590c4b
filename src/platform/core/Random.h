#pragma once
// Uniform random integers for the game's choices (pick-up groups, patch variants). One
// generator per run; a fixed seed (--seed) makes every run the same run.

#include <cstdint>
#include <optional>
#include <random>

namespace rollway {

class Random {
public:
    explicit Random(std::optional<std::uint32_t> seed = std::nullopt);
    void reseed(std::uint32_t seed) { engine_.seed(seed); }
    // A value in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);

private:
    std::mt19937 engine_;
};

}  // namespace rollway
