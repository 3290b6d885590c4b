#include "platform/core/Random.h"

namespace rollway {

Random::Random(std::optional<std::uint32_t> seed)
    : engine_(seed ? *seed : std::random_device{}()) {}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Our own mapping rather than std::uniform_int_distribution, whose output differs between
    // standard libraries: a seed must give the same run everywhere.
    std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
    std::uint64_t limit = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % span);
    std::uint64_t r;
    do r = engine_(); while (r >= limit);
    return int(std::int64_t(minInclusive) + std::int64_t(r % span));
}

}  // namespace rollway
