/*
 * Measures simple shapes as signed distances and paints them into a float bitmap, which finish
 * turns into bytes. The shape functions keep no state; a caller hands one to fill, shade or
 * stroke, which calls it at the centre of each pixel and makes coverage from the distance. Each
 * covered pixel goes through over, so later paint lies on top of earlier paint. finish comes last,
 * because it alters the colours of clear pixels before it converts them.
 */
#include "platform/ui/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rollway::paint {

float dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float len(P a) { return std::sqrt(dot(a, a)); }
P rot(P p, float deg) {
    float a = deg * pi / 180, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Rgba hex(unsigned v, float a) {
    return {float((v >> 16) & 255) / 255, float((v >> 8) & 255) / 255, float(v & 255) / 255, a};
}

float circle(P p, P c, float r) { return len(p - c) - r; }

// The corner radius is taken out of the half size and given back at the end, so rounding does not
// enlarge the box. With half {0.3, 0.2} and no radius, a point 0.4 right of the centre has q =
// (0.1, -0.2) and distance 0.1; the centre itself gives -0.2.
float box(P p, P c, P half, float r) {
    P q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    P m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float segment(P p, P a, P b, float r) {
    P pa = p - a, ba = b - a;
    // h is how far along the segment the nearest point lies, from 0 at a to 1 at b. The floor
    // under the divisor avoids 0/0 when both ends coincide, which leaves a circle around a.
    float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return len(pa - ba * h) - r;
}

float polygon(P p, std::span<const P> v) {
    // Without corners each point counts as outside, so nothing near is filled.
    if (v.empty()) return 1;
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    // j trails i by one and starts at the last corner, so the closing edge is measured too.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Flips the sign for each edge that a ray from p crosses: an odd number of crossings means
        // inside. Corners may run in either direction.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float ring(P p, P c, float r, float halfWidth) { return std::fabs(circle(p, c, r)) - halfWidth; }

float arc(P p, P c, float r, float halfWidth, float a0, float a1) {
    P d = p - c;
    float a = std::atan2(d.y, d.x) * 180 / pi;
    auto norm = [](float x) { while (x < 0) x += 360; while (x >= 360) x -= 360; return x; };
    // Both angles are measured from a0 and brought into 0 to 360, so an arc may pass through zero.
    // From -30 to 30 the span is 60, and a point at -10 lies at 20, within it.
    float span = norm(a1 - a0), at = norm(a - a0);
    if (at <= span) return ring(p, c, r, halfWidth);
    P e0 = c + P{std::cos(a0 * pi / 180), std::sin(a0 * pi / 180)} * r;
    P e1 = c + P{std::cos(a1 * pi / 180), std::sin(a1 * pi / 180)} * r;
    // Beyond the sweep the nearer end point counts, which makes the round ends.
    return std::min(len(p - e0), len(p - e1)) - halfWidth;
}

Star star(P c, float outer, float inner, int points, float turn) {
    Star s;
    // The array holds two corners for each point, hence the limit; zero points give an empty star
    // and never reach the division below.
    points = std::clamp(points, 0, int(s.corners.size() / 2));
    for (int i = 0; i < points * 2; ++i) {
        float a = (turn + 180.0f * float(i) / float(points)) * pi / 180;
        float r = i % 2 ? inner : outer;
        s.corners[s.count++] = c + P{std::cos(a), std::sin(a)} * r;
    }
    return s;
}

Painter::Painter(int w, int h) : w_(w), h_(h), px_(std::size_t(w * h), Rgba{1, 1, 1, 0}) {}

void Painter::fill(const std::function<float(P)>& sdf, Rgba c, float soften) {
    const float pixel = 1.0f / float(h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Row 0 is the top of the bitmap while y grows upwards, hence the flip. Both axes are
            // divided by the height, so shapes keep their proportions in wide pictures.
            P p{(float(x) + 0.5f) * pixel, 1 - (float(y) + 0.5f) * pixel};
            float d = sdf(p);
            // An edge through the pixel's centre gives half coverage. At height 100 a pixel is
            // 0.01, so a distance of 0.0025 gives 0.25.
            float cover = soften > 0 ? std::clamp(0.5f - d / soften, 0.0f, 1.0f)
                                     : std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
            if (cover > 0) over(x, y, {c.r, c.g, c.b, c.a * cover});
        }
}

void Painter::shade(const std::function<float(P)>& sdf, const std::function<Rgba(P)>& colour) {
    const float pixel = 1.0f / float(h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            P p{(float(x) + 0.5f) * pixel, 1 - (float(y) + 0.5f) * pixel};
            float cover = std::clamp(0.5f - sdf(p) / pixel, 0.0f, 1.0f);
            // The colour function is asked only where the shape covers something.
            if (cover <= 0) continue;
            Rgba c = colour(p);
            over(x, y, {c.r, c.g, c.b, c.a * cover});
        }
}

void Painter::stroke(const std::function<float(P)>& sdf, float halfWidth, Rgba c) {
    fill([&](P p) { return std::fabs(sdf(p)) - halfWidth; }, c);
}

SpriteBitmap Painter::finish() {
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<Rgba> next = px_;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                if (at(x, y).a > 0.01f) continue;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_ || at(nx, ny).a <= 0.01f) continue;
                    Rgba& n = next[std::size_t(y * w_ + x)];
                    // Only the colour is taken over; the pixel keeps its own alpha, so the picture
                    // itself looks unchanged.
                    n = {at(nx, ny).r, at(nx, ny).g, at(nx, ny).b, n.a};
                    break;
                }
            }
        px_ = std::move(next);
    }
    SpriteBitmap out;
    out.width = w_;
    out.height = h_;
    out.rgba.resize(std::size_t(w_ * h_ * 4));
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const Rgba& c = px_[i];
        out.rgba[i * 4 + 0] = std::uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
        out.rgba[i * 4 + 1] = std::uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
        out.rgba[i * 4 + 2] = std::uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        out.rgba[i * 4 + 3] = std::uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
    return out;
}

void Painter::over(int x, int y, Rgba s) {
    Rgba& d = at(x, y);
    float a = s.a + d.a * (1 - s.a);
    // Colours are stored unmultiplied, so the sums below are divided by the joint alpha, which
    // must not be zero. Half-transparent white over opaque black gives alpha 1 and grey 0.5.
    if (a <= 0) return;
    d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
    d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
    d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
    d.a = a;
}

}  // namespace rollway::paint
