#pragma once
// The smaller levels of a sprite's texture, made on the CPU: each level half the one above
// (rounded down, at least one pixel), each pixel the rounded average of the two-by-two
// block under it (a side of one pixel counts its pixel twice; an odd side's last row or
// column is left out of that level). The GL driver's own mipmap
// generation blits on the GPU, which in a software driver waits for the frame being drawn
// and builds a shader on the spot: tens of milliseconds in the first frame of a scene.
//
// Straight alpha, four bytes a pixel, rows from the top.

#include <cstdint>
#include <vector>

namespace rollway {

struct MipLevel {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Levels 1 and down (level 0 is the bitmap itself), ending at 1 x 1; none for a 1 x 1
// bitmap or an empty one.
std::vector<MipLevel> mipChain(const std::uint8_t* rgba, int width, int height);

}  // namespace rollway
