/*
 * Builds a bitmap's smaller texture levels by repeated halving, reading the first from the
 * caller's pixels and each later one from the level just made. A 5 x 2 bitmap gives 2 x 1, then 1
 * x 1.
 */
#include "platform/ui/MipChain.h"

#include <algorithm>

namespace rollway {

std::vector<MipLevel> mipChain(const std::uint8_t* rgba, int width, int height) {
    std::vector<MipLevel> levels;
    if (!rgba || width <= 0 || height <= 0) return levels;
    levels.reserve(32);   // more than any int size halves through, so `above` stays put
    const std::uint8_t* above = rgba;
    int w = width, h = height;
    while (w > 1 || h > 1) {
        MipLevel next;
        next.width = std::max(1, w / 2);
        next.height = std::max(1, h / 2);
        next.rgba.resize(std::size_t(next.width) * std::size_t(next.height) * 4);
        for (int y = 0; y < next.height; ++y) {
            // The clamps matter only when a side is 1, where both rows become row 0.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < next.width; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const std::uint8_t* a = above + (std::size_t(y0) * std::size_t(w) + std::size_t(x0)) * 4;
                const std::uint8_t* b = above + (std::size_t(y0) * std::size_t(w) + std::size_t(x1)) * 4;
                const std::uint8_t* c = above + (std::size_t(y1) * std::size_t(w) + std::size_t(x0)) * 4;
                const std::uint8_t* d = above + (std::size_t(y1) * std::size_t(w) + std::size_t(x1)) * 4;
                std::uint8_t* out = &next.rgba[(std::size_t(y) * std::size_t(next.width) + std::size_t(x)) * 4];
                // Adding 2 rounds to nearest: 0, 0, 255, 255 gives 512 / 4 = 128. Four 255s give
                // 1022 / 4 = 255, so the byte can't overflow.
                for (int k = 0; k < 4; ++k) out[k] = std::uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        levels.push_back(std::move(next));
        // Must point into the stored level, as next has been moved from.
        above = levels.back().rgba.data();
        w = levels.back().width;
        h = levels.back().height;
    }
    return levels;
}

}  // namespace rollway
