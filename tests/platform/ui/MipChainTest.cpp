// A sprite's smaller texture levels: their sizes down to one pixel, and each pixel the
// average of the block it covers.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ui/MipChain.h"

using namespace rollway;

namespace {

std::vector<std::uint8_t> filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
    return px;
}

}  // namespace

TEST(MipChain, LevelsHalveDownToOnePixel) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {1, 1, {}},
        {2, 2, {{1, 1}}},
        {4, 4, {{2, 2}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 7, {{1, 3}, {1, 1}}},
        {256, 64, {{128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> px = filled(c.w, c.h, 1, 2, 3, 4);
        std::vector<MipLevel> levels = mipChain(px.data(), c.w, c.h);
        ASSERT_EQ(levels.size(), c.sizes.size()) << c.w << " x " << c.h;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.sizes[i].first) << c.w << " x " << c.h << ", level " << i + 1;
            EXPECT_EQ(levels[i].height, c.sizes[i].second) << c.w << " x " << c.h << ", level " << i + 1;
            EXPECT_EQ(levels[i].rgba.size(), std::size_t(levels[i].width * levels[i].height * 4));
        }
    }
}

TEST(MipChain, NothingForAnEmptyBitmap) {
    std::vector<std::uint8_t> px = filled(2, 2, 9, 9, 9, 9);
    EXPECT_TRUE(mipChain(nullptr, 4, 4).empty());
    EXPECT_TRUE(mipChain(px.data(), 0, 2).empty());
    EXPECT_TRUE(mipChain(px.data(), 2, -1).empty());
}

// An even colour stays that colour at every level, odd sides too.
TEST(MipChain, AnEvenColourStaysAtEveryLevel) {
    std::vector<std::uint8_t> px = filled(7, 5, 200, 10, 90, 255);
    for (const MipLevel& l : mipChain(px.data(), 7, 5))
        for (std::size_t i = 0; i < l.rgba.size(); i += 4) {
            EXPECT_EQ(l.rgba[i], 200);
            EXPECT_EQ(l.rgba[i + 1], 10);
            EXPECT_EQ(l.rgba[i + 2], 90);
            EXPECT_EQ(l.rgba[i + 3], 255);
        }
}

// Each pixel is the rounded average of the block it covers, each channel on its own, and
// the blocks are taken where they lie (rows from the top, columns from the left).
TEST(MipChain, APixelIsTheAverageOfItsBlock) {
    // 4 x 2: the left block has channels that differ per pixel, the right block is half
    // clear white and half opaque black.
    const std::vector<std::uint8_t> px = {
        0,   100, 255, 0,    10, 20, 30, 40,    255, 255, 255, 0,    0, 0, 0, 255,   // top row
        255, 100, 0,   255,  30, 40, 50, 61,    0,   0,   0,   255,  255, 255, 255, 0,
    };
    std::vector<MipLevel> levels = mipChain(px.data(), 4, 2);
    ASSERT_EQ(levels.size(), 2u);
    const std::vector<std::uint8_t> level1 = {74, 65, 84, 89, 128, 128, 128, 128};
    EXPECT_EQ(levels[0].rgba, level1);
    // (74 + 128) / 2 and so on, rounded: the second level averages the first.
    const std::vector<std::uint8_t> level2 = {101, 97, 106, 109};
    EXPECT_EQ(levels[1].rgba, level2);
}

// A column one pixel wide halves down its rows only.
TEST(MipChain, AOnePixelColumnAveragesItsRows) {
    const std::vector<std::uint8_t> px = {0, 0, 0, 0, 100, 100, 100, 100, 50, 50, 50, 50, 51, 51, 51, 51};
    std::vector<MipLevel> levels = mipChain(px.data(), 1, 4);
    ASSERT_EQ(levels.size(), 2u);
    const std::vector<std::uint8_t> level1 = {50, 50, 50, 50, 51, 51, 51, 51};
    EXPECT_EQ(levels[0].rgba, level1);
}
