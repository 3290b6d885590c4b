#pragma once
// How wide UI text is drawn, measured from the DejaVu fonts the painter draws with and in
// the same way (advances at the pixel size, no kerning), without a window: a layout can be
// checked headless for labels that hold their texts.

#include <optional>
#include <string_view>

namespace rollway {

// The width in pixels of the widest line of `text` (UTF-8; lines end at '\n') in DejaVu Sans
// (Bold) at `pixels`; nullopt when the font file cannot be read. Main thread (the fonts are
// read once and kept).
std::optional<float> textWidth(std::string_view text, float pixels, bool bold);

}  // namespace rollway
