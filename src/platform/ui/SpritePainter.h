#pragma once
// The drawing primitives of pictures drawn in code (see Sprites.h): signed distances of
// simple shapes, negative inside, and a painter that fills them smoothly. Picture units:
// y runs from 0 at the bottom to 1 at the top, x from 0 to the picture's aspect (width
// over height). Colours are straight alpha; painting is "over".
//
//   c.fill([](P p) { return circle(p, mid, 0.49f); }, white);                  // a disc
//   c.fill([](P p) { return cut(box(p, mid, {0.3f, 0.2f}), circle(p, mid, 0.1f)); }, hex(0xFFC634));
//
// CPU only, and slow enough (a few milliseconds a picture) to be drawn once and kept.
// Measuring a shape allocates nothing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <span>
#include <vector>

#include "platform/ui/Sprites.h"

namespace rollway::paint {

// A point in picture units.
struct P {
    float x, y;
    P operator+(P o) const { return {x + o.x, y + o.y}; }
    P operator-(P o) const { return {x - o.x, y - o.y}; }
    P operator*(float s) const { return {x * s, y * s}; }
};
float dot(P a, P b);
float len(P a);
P rot(P p, float degrees);   // about the origin, counter-clockwise

struct Rgba { float r, g, b, a; };
Rgba hex(unsigned rgb, float alpha = 1);   // 0xRRGGBB
inline constexpr float pi = std::numbers::pi_v<float>;
inline constexpr Rgba white{1, 1, 1, 1};
inline constexpr P mid{0.5f, 0.5f};        // the middle of a square picture

// --- shapes: signed distances ------------------------------------------------------------
float circle(P p, P centre, float radius);
float box(P p, P centre, P half, float cornerRadius = 0);
float segment(P p, P a, P b, float radius);           // a capsule from a to b
// Any simple polygon, corners in order. A shape is measured at every pixel, so the corners
// are read where they are: a braced list stays on the stack, as does a star.
float polygon(P p, std::span<const P> corners);
inline float polygon(P p, std::initializer_list<P> corners) { return polygon(p, std::span<const P>(corners.begin(), corners.size())); }
float ring(P p, P centre, float radius, float halfWidth);
// An arc band from angle a0 to a1 (degrees, counter-clockwise from +x), with round ends.
float arc(P p, P centre, float radius, float halfWidth, float a0, float a1);
// The corners of a star (up to 12 points), its first point at `turn` degrees.
struct Star {
    std::array<P, 24> corners{};
    std::size_t count = 0;
    operator std::span<const P>() const { return {corners.data(), count}; }
};
Star star(P centre, float outer, float inner, int points = 5, float turn = 90);
inline float unite(float a, float b) { return std::min(a, b); }
inline float cut(float a, float b) { return std::max(a, -b); }   // a without b

// A picture being painted.
class Painter {
public:
    Painter(int width, int height);
    float aspect() const { return float(w_) / float(h_); }

    // Fills where the distance is negative, its edge smoothed over one pixel (or `soften`
    // picture units: a blurred shadow).
    void fill(const std::function<float(P)>& shape, Rgba colour, float soften = 0);
    // Fills with a colour that varies over the picture.
    void shade(const std::function<float(P)>& shape, const std::function<Rgba(P)>& colour);
    // An outline `halfWidth` either side of the shape's edge.
    void stroke(const std::function<float(P)>& shape, float halfWidth, Rgba colour);

    // The finished bitmap. Edge colours are spread into the clear pixels around them, so
    // that filtering never pulls a foreign colour into the edges.
    SpriteBitmap finish();

private:
    Rgba& at(int x, int y) { return px_[std::size_t(y * w_ + x)]; }
    void over(int x, int y, Rgba s);
    int w_, h_;
    std::vector<Rgba> px_;
};

}  // namespace rollway::paint
