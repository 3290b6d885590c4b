#pragma once
// The part of a window the game plays in. The game is phone-shaped: in a window of any
// other shape it keeps its portrait layout in the largest centred area of that shape, with
// plain bars beside or above and below (letterboxing). Whole pixels, from the bottom left.

#include <algorithm>
#include <cmath>

#include "platform/math/Vec.h"

namespace rollway {

struct ScreenArea {
    Vec2 origin;   // bottom-left corner within the drawable area, pixels
    Vec2 size;     // pixels

    bool operator==(const ScreenArea&) const = default;
};

// The game's shape: 720 x 1280 (9:16).
inline constexpr Vec2 portraitShape{720, 1280};

// The largest area of `shape`'s proportions centred in `drawable`.
inline ScreenArea fitArea(Vec2 drawable, Vec2 shape = portraitShape) {
    if (drawable.x <= 0 || drawable.y <= 0 || shape.x <= 0 || shape.y <= 0) return {{0, 0}, {0, 0}};
    float w = std::min(drawable.x, std::round(drawable.y * shape.x / shape.y));
    float h = std::min(drawable.y, std::round(drawable.x * shape.y / shape.x));
    w = std::max(w, 1.0f);
    h = std::max(h, 1.0f);
    return {{std::floor((drawable.x - w) / 2), std::floor((drawable.y - h) / 2)}, {w, h}};
}

}  // namespace rollway
