#pragma once
// The triangles that draw an image: its sprite stretched (or nine-sliced) over its
// rectangle, cut by its fill amount and turned about the rectangle's centre. Pure maths,
// so it is tested without a window. Positions are screen pixels from the bottom left;
// texture coordinates have (0, 0) at the sprite's top left.

#include <vector>

#include "platform/math/Vec.h"
#include "platform/ui/UiRect.h"

namespace rollway {

enum class FillMethod { Horizontal, Vertical, Radial };
enum class FillOrigin { Left, Right, Bottom, Top };

struct ImageLook {
    FillMethod method = FillMethod::Horizontal;
    FillOrigin origin = FillOrigin::Left;     // horizontal: Left/Right; vertical: Bottom/Top; radial: any
    float fill = 1;                           // clamped to 0..1 here too
    bool clockwise = true;                    // radial
    float arcDegrees = 360;                   // radial sweep at fill 1
    float rotationDegrees = 0;                // counter-clockwise on screen
    float sliceScreen = 0;                    // nine-slice corner size in pixels (0: stretched)
    float sliceFraction = 0;                  // of the sprite's shorter side that is corner art
    float spriteAspect = 0;                   // width / height of the sprite (0: unknown)
    bool preserveAspect = false;
};

struct UiVertex {
    Vec2 pos;
    Vec2 uv;
};

// Appends the image's triangles (three vertices each) to `out`.
void imageTriangles(const ScreenRect& rect, const ImageLook& look, std::vector<UiVertex>& out);

// The rectangle a sprite of that aspect fills when its shape is kept (centred).
ScreenRect fitAspect(const ScreenRect& rect, float aspect);

}  // namespace rollway
