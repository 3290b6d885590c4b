#pragma once
// Platform-private (it names ImGui types): the UI's fonts, DejaVu Sans and DejaVu Sans
// Bold, each baked at the three sizes text is drawn from (20, 40 and 80 pixels; a size in
// between is drawn from the next larger one, scaled down) into one single-channel atlas.
// Each font file is read once, whatever the number of sizes. The 80-pixel size serves the
// titles and numbers and holds Latin-1 and the symbols only (FontAtlas.cpp).
//
// Baking is tens of milliseconds of CPU and needs no GL, so a windowed run starts it on a
// worker thread before it opens the window (bakeAhead) and the painter takes the result
// once the window is there (take). Without bakeAhead, take bakes on the spot.

#include <array>
#include <memory>

struct ImFont;
struct ImFontAtlas;

namespace rollway {

struct BakedFonts {
    BakedFonts();
    ~BakedFonts();
    BakedFonts(BakedFonts&&) noexcept;
    BakedFonts& operator=(BakedFonts&&) noexcept;

    std::unique_ptr<ImFontAtlas> atlas;                // built; its pixels are one byte each
    std::array<std::array<ImFont*, 3>, 2> fonts{};     // [bold][size]
    float scale = 1;                                   // the glyphs are bakedFontSizes times this
    bool fallback = false;                             // DejaVu missing: ImGui's own font
};

inline constexpr float bakedFontSizes[3] = {20, 40, 80};

// Starts baking at scale 1 on a worker thread (once; later calls do nothing until it is
// taken). Call it before any ImGui context exists: the bake shares ImGui's allocator.
void bakeFontsAhead();
// The fonts at `scale` times the baked sizes (a high-density screen's): those baked ahead
// when they are of that scale (waiting for them if need be), else baked now.
BakedFonts takeBakedFonts(float scale = 1);

}  // namespace rollway
