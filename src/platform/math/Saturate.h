#pragma once
// Sums of counters that must never wrap: a wallet or a score at the edge of 32 bits stays
// there instead of turning negative.

#include <cstdint>
#include <limits>

namespace rollway {

inline std::int32_t addSaturated(std::int32_t a, std::int32_t b) {
    std::int32_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

inline std::int32_t subtractSaturated(std::int32_t a, std::int32_t b) {
    std::int32_t difference;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

}  // namespace rollway
