#pragma once
// Looking at a rendered frame as a player would: is anything there, and how different are two.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace rollway::pixels {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;   // rows from the top
    // 0xRRGGBB at (x, y) from the bottom left.
    std::uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        const std::uint8_t* p = &rgb[std::size_t(((height - 1 - y) * width + x) * 3)];
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
};

// Distinct colours (to 4 bits a channel) and the share of the most common one.
inline void variety(const Picture& p, int& colours, double& commonest) {
    std::vector<int> counts(4096, 0);
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        ++counts[std::size_t((p.rgb[i] >> 4) << 8 | (p.rgb[i + 1] >> 4) << 4 | (p.rgb[i + 2] >> 4))];
    colours = 0;
    int top = 0;
    for (int c : counts) {
        colours += c > 0;
        top = std::max(top, c);
    }
    commonest = double(top) / double(std::max<std::size_t>(1, p.rgb.size() / 3));
}

// The share of pixels that differ by more than 24 in any channel.
inline double difference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return 1;
    std::size_t differ = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])) > 24) { ++differ; break; }
    return double(differ) / double(std::max<std::size_t>(1, a.rgb.size() / 3));
}

inline bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int s : {16, 8, 0})
        if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > tolerance) return false;
    return true;
}

inline std::string hex(std::uint32_t c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", c);
    return buf;
}

}  // namespace rollway::pixels
