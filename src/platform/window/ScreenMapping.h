#pragma once
// Where a pointer or a finger lands on the game's screen. A window (or a page's canvas)
// reports positions in its own points, y down: a desktop's window coordinates, a page's CSS
// pixels; the game draws in drawable pixels (more of them on a high-density screen, or on a
// page whose drawing buffer is capped below the screen's ratio) and plays in its area of
// them (ScreenArea.h), y up from the area's bottom left. One mapping for the desktop and the
// page, so a tap lands on the pixel the player sees under the finger at any shape and ratio.

#include "platform/math/Vec.h"
#include "platform/window/ScreenArea.h"

namespace rollway {

struct ScreenMapping {
    Vec2 points;     // the window's size in its own points
    Vec2 drawable;   // the drawing buffer's size, pixels
    ScreenArea area; // the game's area within the drawable, pixels

    // A position in window points, (0, 0) at the top left.
    Vec2 fromPoints(Vec2 p) const {
        float sx = points.x > 0 ? drawable.x / points.x : 1;
        float sy = points.y > 0 ? drawable.y / points.y : 1;
        return {p.x * sx - area.origin.x, drawable.y - p.y * sy - area.origin.y};
    }
    // A finger's position as fractions of the window, (0, 0) at the top left.
    Vec2 fromFraction(Vec2 f) const {
        return {f.x * drawable.x - area.origin.x, (1 - f.y) * drawable.y - area.origin.y};
    }
};

// The mapping of a window `points` in size drawing `drawable` pixels: the game in the largest
// centred portrait part of it (`letterbox`), or in all of it.
inline ScreenMapping mapScreen(Vec2 points, Vec2 drawable, bool letterbox) {
    return {points, drawable, letterbox ? fitArea(drawable) : ScreenArea{{0, 0}, drawable}};
}

}  // namespace rollway
