#pragma once
// A linear RGBA colour, 0..1 per channel.

namespace rollway {

struct Colour {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Colour&) const = default;
    static constexpr Colour white() { return {1, 1, 1, 1}; }
    static constexpr Colour black() { return {0, 0, 0, 1}; }
};

}  // namespace rollway
