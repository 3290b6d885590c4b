/*
 * Turns a rectangle and a look into textured triangles appended to the caller's list. The fill is
 * clamped first, then the rectangle is shrunk to the sprite's shape if asked. A partial radial
 * fill becomes a fan around the centre; other looks become one quad or nine, each cut to the
 * filled band. Rotation comes last and moves positions only, so the cut edge turns with the
 * picture.
 */
#include "platform/ui/ImageGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rollway {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

struct Quad {
    Vec2 min, max;       // screen
    Vec2 uvMin, uvMax;   // uv at min and at max (v grows downwards, so uvMin.y > uvMax.y)
};

void emitQuad(const Quad& q, std::vector<UiVertex>& out) {
    // Corners run counter-clockwise from the bottom left, and the two triangles share the diagonal
    // from a to c.
    UiVertex a{q.min, q.uvMin}, b{{q.max.x, q.min.y}, {q.uvMax.x, q.uvMin.y}}, c{q.max, q.uvMax},
        d{{q.min.x, q.max.y}, {q.uvMin.x, q.uvMax.y}};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Cuts a quad to the part inside [lo, hi] on one axis, keeping uv in step.
bool clip(Quad& q, int axis, float lo, float hi) {
    // Axis 0 is x and 1 is y. With nothing left inside, the quad stays unchanged and the result is
    // false. Keeping 0..25 of a quad 100 high moves the top v from 0 to 0.75, as v runs from 1
    // down to 0.
    float& mn = axis ? q.min.y : q.min.x;
    float& mx = axis ? q.max.y : q.max.x;
    float& un = axis ? q.uvMin.y : q.uvMin.x;
    float& ux = axis ? q.uvMax.y : q.uvMax.x;
    float a = std::max(mn, lo), b = std::min(mx, hi);
    if (b <= a) return false;
    float span = mx - mn;
    if (span > 0) {
        float ua = un + (ux - un) * (a - mn) / span, ub = un + (ux - un) * (b - mn) / span;
        un = ua;
        ux = ub;
    }
    mn = a;
    mx = b;
    return true;
}

// Degrees counter-clockwise from the right, with y pointing up.
float startAngle(FillOrigin o) {
    switch (o) {
    case FillOrigin::Right: return 0;
    case FillOrigin::Top: return 90;
    case FillOrigin::Left: return 180;
    case FillOrigin::Bottom: return 270;
    }
    return 270;
}

// Where the ray from the centre at `deg` leaves the rectangle.
Vec2 rayExit(const ScreenRect& r, float deg) {
    Vec2 c = r.centre(), h = r.size() * 0.5f;
    float dx = std::cos(deg * pi / 180), dy = std::sin(deg * pi / 180);
    // The ray leaves by whichever side it meets first, hence the smaller distance. A nearly
    // parallel side gets a huge distance instead of a division by almost zero. In a 200 x 100
    // rectangle at 45 degrees, the top (70.7) beats the right side (141.4).
    float tx = std::fabs(dx) > 1e-6f ? h.x / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? h.y / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

void radial(const ScreenRect& r, const ImageLook& look, float fill, std::vector<UiVertex>& out) {
    float sweep = std::clamp(look.arcDegrees, 0.0f, 360.0f) * fill;
    if (sweep <= 0) return;
    float dir = look.clockwise ? -1.0f : 1.0f;
    float a0 = startAngle(look.origin);
    Vec2 size = r.size();
    auto uvOf = [&](Vec2 p) {
        return Vec2{size.x > 0 ? (p.x - r.min.x) / size.x : 0, size.y > 0 ? 1 - (p.y - r.min.y) / size.y : 0};
    };
    // The boundary: the start ray, every corner the sweep passes, the end ray (at most six
    // points, kept on the stack: gauges sweep every frame).
    Vec2 rim[6];
    int count = 0;
    rim[count++] = rayExit(r, a0);
    Vec2 c = r.centre();
    Vec2 corners[4] = {{r.max.x, r.max.y}, {r.min.x, r.max.y}, {r.min.x, r.min.y}, {r.max.x, r.min.y}};
    struct Passed { float along; Vec2 p; };
    Passed passed[4];
    int passes = 0;
    for (const Vec2& corner : corners) {
        // Degrees from the start ray to this corner in the sweep's own direction, wrapped to
        // 0..360. Starting at the bottom and going clockwise in a square, the bottom left is at 45
        // and the top left at 135, so a half fill passes just those two.
        float along = (std::atan2(corner.y - c.y, corner.x - c.x) * 180 / pi - a0) * dir;
        while (along < 0) along += 360;
        while (along >= 360) along -= 360;
        // Strict bounds leave out a corner lying on the start or end ray, which rayExit already
        // supplies.
        if (along > 0 && along < sweep) passed[passes++] = {along, corner};
    }
    for (int i = 1; i < passes; ++i)   // in sweep order
        for (int j = i; j > 0 && passed[j].along < passed[j - 1].along; --j) std::swap(passed[j], passed[j - 1]);
    for (int i = 0; i < passes; ++i) rim[count++] = passed[i].p;
    rim[count++] = rayExit(r, a0 + dir * sweep);
    for (int i = 0; i + 1 < count; ++i)
        out.insert(out.end(), {UiVertex{c, uvOf(c)}, UiVertex{rim[i], uvOf(rim[i])}, UiVertex{rim[i + 1], uvOf(rim[i + 1])}});
}

}  // namespace

ScreenRect fitAspect(const ScreenRect& rect, float aspect) {
    Vec2 size = rect.size();
    // An unknown aspect (0) or an empty rectangle comes back unchanged, which also avoids dividing
    // by zero.
    if (aspect <= 0 || size.x <= 0 || size.y <= 0) return rect;
    // A rectangle wider than the sprite keeps its height, otherwise its width: aspect 1 in 200 x
    // 100 gives 100 x 100.
    Vec2 fit = size.x / size.y > aspect ? Vec2{size.y * aspect, size.y} : Vec2{size.x, size.x / aspect};
    Vec2 c = rect.centre();
    return {c - fit * 0.5f, c + fit * 0.5f};
}

void imageTriangles(const ScreenRect& input, const ImageLook& look, std::vector<UiVertex>& out) {
    // Written so that NaN fails the comparison and draws nothing.
    float fill = look.fill >= 0 ? std::min(look.fill, 1.0f) : 0.0f;
    if (fill <= 0) return;
    ScreenRect r = look.preserveAspect ? fitAspect(input, look.spriteAspect) : input;
    // Vertices already in the list belong to other images; the rotation below must start after
    // them.
    std::size_t first = out.size();
    if (look.method == FillMethod::Radial && fill < 1) {
        radial(r, look, fill, out);
    } else {
        // The quads: one, or nine for a sliced sprite.
        Quad quads[9];
        int count = 0;
        Vec2 size = r.size();
        // Corners stop at half the shorter side so opposite ones can't overlap: 24 pixels in a
        // rectangle 40 wide becomes 20, leaving the middle column empty.
        float corner = std::min({look.sliceScreen, size.x * 0.5f, size.y * 0.5f});
        if (corner > 0 && look.sliceFraction > 0) {
            float aspect = look.spriteAspect > 0 ? look.spriteAspect : 1;
            // The fraction is of the shorter side, so the longer axis needs a smaller share of uv:
            // 0.25 at aspect 2 gives 0.125 across and 0.25 down.
            float fu = aspect >= 1 ? look.sliceFraction / aspect : look.sliceFraction;
            float fv = aspect >= 1 ? look.sliceFraction : look.sliceFraction * aspect;
            float xs[4] = {r.min.x, r.min.x + corner, r.max.x - corner, r.max.x};
            float ys[4] = {r.min.y, r.min.y + corner, r.max.y - corner, r.max.y};
            float us[4] = {0, fu, 1 - fu, 1};
            float vs[4] = {1, 1 - fv, fv, 0};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    quads[count++] = {{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}};
        } else {
            quads[count++] = {r.min, r.max, {0, 1}, {1, 0}};
        }
        for (int i = 0; i < count; ++i) {
            Quad q = quads[i];
            if (q.max.x - q.min.x <= 0 || q.max.y - q.min.y <= 0) continue;
            if (fill < 1) {
                bool ok = true;
                // The band is measured on the whole rectangle, so the cut lines up across all nine
                // slices. Origins that don't suit the method fall back to bottom or left.
                if (look.method == FillMethod::Vertical) {
                    float h = size.y * fill;
                    ok = look.origin == FillOrigin::Top ? clip(q, 1, r.max.y - h, r.max.y) : clip(q, 1, r.min.y, r.min.y + h);
                } else {
                    float w = size.x * fill;
                    ok = look.origin == FillOrigin::Right ? clip(q, 0, r.max.x - w, r.max.x) : clip(q, 0, r.min.x, r.min.x + w);
                }
                if (!ok) continue;
            }
            emitQuad(q, out);
        }
    }
    if (look.rotationDegrees != 0) {
        float a = look.rotationDegrees * pi / 180, cs = std::cos(a), sn = std::sin(a);
        Vec2 c = input.centre();
        for (std::size_t i = first; i < out.size(); ++i) {
            Vec2 d = out[i].pos - c;
            out[i].pos = {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
        }
    }
}

}  // namespace rollway
