#include "platform/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <stb_image.h>

#include "platform/core/Log.h"

namespace rollway {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

struct P {
    float x, y;
    P operator+(P o) const { return {x + o.x, y + o.y}; }
    P operator-(P o) const { return {x - o.x, y - o.y}; }
    P operator*(float s) const { return {x * s, y * s}; }
};
float dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float len(P a) { return std::sqrt(dot(a, a)); }
P rot(P p, float deg) {
    float a = deg * pi / 180, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

struct Rgba { float r, g, b, a; };
Rgba hex(unsigned v, float a = 1) {
    return {float((v >> 16) & 255) / 255, float((v >> 8) & 255) / 255, float(v & 255) / 255, a};
}
const Rgba white{1, 1, 1, 1};

// --- signed distances (negative inside), in picture units: y 0..1 bottom to top ---------
float circle(P p, P c, float r) { return len(p - c) - r; }
float box(P p, P c, P half, float r = 0) {
    P q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    P m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float segment(P p, P a, P b, float r) {
    P pa = p - a, ba = b - a;
    float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return len(pa - ba * h) - r;
}
// Any simple polygon (corners in order).
float polygon(P p, const std::vector<P>& v) {
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
float ring(P p, P c, float r, float halfWidth) { return std::fabs(circle(p, c, r)) - halfWidth; }
// An arc band from angle a0 to a1 (degrees, counter-clockwise from +x).
float arc(P p, P c, float r, float halfWidth, float a0, float a1) {
    P d = p - c;
    float a = std::atan2(d.y, d.x) * 180 / pi;
    auto norm = [](float x) { while (x < 0) x += 360; while (x >= 360) x -= 360; return x; };
    float span = norm(a1 - a0), at = norm(a - a0);
    if (at <= span) return ring(p, c, r, halfWidth);
    P e0 = c + P{std::cos(a0 * pi / 180), std::sin(a0 * pi / 180)} * r;
    P e1 = c + P{std::cos(a1 * pi / 180), std::sin(a1 * pi / 180)} * r;
    return std::min(len(p - e0), len(p - e1)) - halfWidth;
}
std::vector<P> star(P c, float outer, float inner, int points = 5, float turn = 90) {
    std::vector<P> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = (turn + 180.0f * float(i) / float(points)) * pi / 180;
        float r = i % 2 ? inner : outer;
        v.push_back(c + P{std::cos(a), std::sin(a)} * r);
    }
    return v;
}
float unite(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }

// A float picture being drawn; compositing is "over" in straight alpha.
class Paint {
public:
    Paint(int w, int h) : w_(w), h_(h), px_(std::size_t(w * h), Rgba{1, 1, 1, 0}) {}
    float aspect() const { return float(w_) / float(h_); }

    void fill(const std::function<float(P)>& sdf, Rgba c, float soften = 0) {
        const float pixel = 1.0f / float(h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                P p{(float(x) + 0.5f) * pixel, 1 - (float(y) + 0.5f) * pixel};
                float d = sdf(p);
                float cover = soften > 0 ? std::clamp(0.5f - d / soften, 0.0f, 1.0f)
                                         : std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
                if (cover > 0) over(x, y, {c.r, c.g, c.b, c.a * cover});
            }
    }
    // Fill with a colour that varies over the picture.
    void shade(const std::function<float(P)>& sdf, const std::function<Rgba(P)>& colour) {
        const float pixel = 1.0f / float(h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                P p{(float(x) + 0.5f) * pixel, 1 - (float(y) + 0.5f) * pixel};
                float cover = std::clamp(0.5f - sdf(p) / pixel, 0.0f, 1.0f);
                if (cover <= 0) continue;
                Rgba c = colour(p);
                over(x, y, {c.r, c.g, c.b, c.a * cover});
            }
    }
    void stroke(const std::function<float(P)>& sdf, float halfWidth, Rgba c) {
        fill([&](P p) { return std::fabs(sdf(p)) - halfWidth; }, c);
    }

    SpriteBitmap finish() {
        // Spread edge colours into the clear pixels around them, so filtering never pulls
        // in a foreign colour at the edges.
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<Rgba> next = px_;
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x) {
                    if (at(x, y).a > 0.01f) continue;
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_ || at(nx, ny).a <= 0.01f) continue;
                        Rgba& n = next[std::size_t(y * w_ + x)];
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

private:
    Rgba& at(int x, int y) { return px_[std::size_t(y * w_ + x)]; }
    void over(int x, int y, Rgba s) {
        Rgba& d = at(x, y);
        float a = s.a + d.a * (1 - s.a);
        if (a <= 0) return;
        d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
        d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
        d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
        d.a = a;
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

const P mid{0.5f, 0.5f};

// --- the pictures ------------------------------------------------------------------------------

void coinFace(Paint& c, P at, float r) {
    c.fill([&](P p) { return circle(p, at, r); }, hex(0xD9861C));
    c.fill([&](P p) { return circle(p, at, r * 0.86f); }, hex(0xFFC634));
    c.fill([&](P p) { return ring(p, at, r * 0.7f, r * 0.03f); }, hex(0xE8A21F));
    c.fill([&](P p) { return polygon(p, star(at, r * 0.45f, r * 0.2f)); }, hex(0xFFF1A8));
    c.fill([&](P p) { return circle(p, at + P{-r * 0.45f, r * 0.45f}, r * 0.12f); }, hex(0xFFFFFF, 0.7f));
}

void slash(Paint& c) {
    c.fill([&](P p) { return segment(p, {0.16f, 0.84f}, {0.84f, 0.16f}, 0.075f); }, hex(0x000000, 0.35f));
    c.fill([&](P p) { return segment(p, {0.18f, 0.86f}, {0.86f, 0.18f}, 0.05f); }, white);
}

void note(Paint& c) {
    c.fill([&](P p) {
        float heads = unite(circle(p, {0.32f, 0.26f}, 0.11f), circle(p, {0.7f, 0.34f}, 0.11f));
        float stems = unite(box(p, {0.41f, 0.52f}, {0.028f, 0.26f}), box(p, {0.79f, 0.6f}, {0.028f, 0.26f}));
        float beam = polygon(p, {{0.385f, 0.74f}, {0.815f, 0.84f}, {0.815f, 0.92f}, {0.385f, 0.82f}});
        return unite(unite(heads, stems), beam);
    }, white);
}

void speaker(Paint& c) {
    c.fill([&](P p) {
        return unite(box(p, {0.22f, 0.5f}, {0.08f, 0.12f}, 0.02f),
                     polygon(p, {{0.26f, 0.38f}, {0.5f, 0.18f}, {0.5f, 0.82f}, {0.26f, 0.62f}}));
    }, white);
}

void phone(Paint& c) {
    c.fill([&](P p) { return std::fabs(box(p, mid, {0.17f, 0.3f}, 0.05f)) - 0.035f; }, white);
    c.fill([&](P p) { return circle(p, {0.5f, 0.29f}, 0.03f); }, white);
}

void environment(Paint& c, const std::string& env) {
    const float w = c.aspect();
    auto sky = [&](unsigned top, unsigned bottom) {
        Rgba t = hex(top), b = hex(bottom);
        c.shade([](P) { return -1.0f; }, [&](P p) {
            float k = std::clamp(p.y, 0.0f, 1.0f);
            return Rgba{b.r + (t.r - b.r) * k, b.g + (t.g - b.g) * k, b.b + (t.b - b.b) * k, 1};
        });
    };
    auto hills = [&](float base, float amp, float freq, float phase, Rgba col) {
        c.fill([&](P p) { return p.y - (base + amp * std::sin(p.x * freq + phase)); }, col);
    };
    auto track = [&](Rgba road, Rgba line) {
        c.fill([&](P p) { return polygon(p, {{w * 0.2f, 0}, {w * 0.8f, 0}, {w * 0.56f, 0.34f}, {w * 0.44f, 0.34f}}); }, road);
        for (float t : {0.36f, 0.64f})
            c.fill([&](P p) {
                return segment(p, {w * (0.2f + 0.6f * t), 0}, {w * (0.44f + 0.12f * t), 0.34f}, 0.006f);
            }, line);
    };
    if (env == "city") {
        sky(0x4A8FE0, 0xBFE3FF);
        float x = 0.02f;
        unsigned tones[] = {0x6A7FA8, 0x8193BA, 0x5C6E96, 0x7486AF};
        for (int i = 0; x < w; ++i) {
            float bw = 0.1f + 0.05f * float((i * 7) % 3), bh = 0.35f + 0.09f * float((i * 5) % 4);
            float cx = x + bw / 2;
            c.fill([&](P p) { return box(p, {cx, bh / 2}, {bw / 2, bh / 2}); }, hex(tones[i % 4]));
            for (float wy = 0.38f; wy < bh - 0.04f; wy += 0.07f)
                c.fill([&](P p) { return box(p, {cx, wy}, {bw * 0.3f, 0.015f}); }, hex(0xFFE9A0, 0.9f));
            x += bw + 0.015f;
        }
        c.fill([&](P p) { return p.y - 0.36f; }, hex(0x55606E));
        track(hex(0x3B4048), hex(0xFFFFFF, 0.8f));
    } else if (env == "desert") {
        sky(0xF29D4B, 0xFFE0A3);
        c.fill([&](P p) { return circle(p, {w * 0.72f, 0.72f}, 0.12f); }, hex(0xFFF4C9));
        hills(0.42f, 0.06f, 7, 1, hex(0xE3A45C));
        hills(0.34f, 0.05f, 5, 3, hex(0xD48A45));
        c.fill([&](P p) {
            return unite(box(p, {w * 0.2f, 0.5f}, {0.02f, 0.14f}, 0.02f),
                         unite(segment(p, {w * 0.2f - 0.06f, 0.52f}, {w * 0.2f - 0.06f, 0.6f}, 0.018f),
                               segment(p, {w * 0.2f + 0.06f, 0.48f}, {w * 0.2f + 0.06f, 0.58f}, 0.018f)));
        }, hex(0x4E8A3A));
        c.fill([&](P p) {
            return unite(segment(p, {w * 0.2f - 0.06f, 0.52f}, {w * 0.2f, 0.52f}, 0.018f),
                         segment(p, {w * 0.2f + 0.06f, 0.48f}, {w * 0.2f, 0.48f}, 0.018f));
        }, hex(0x4E8A3A));
        track(hex(0xB8743A), hex(0xFFE6B0, 0.8f));
    } else if (env == "snow") {
        sky(0x7FB2E5, 0xE6F3FF);
        c.fill([&](P p) { return polygon(p, {{0, 0.35f}, {w * 0.3f, 0.85f}, {w * 0.6f, 0.35f}}); }, hex(0x8FA7C4));
        c.fill([&](P p) { return polygon(p, {{w * 0.3f, 0.35f}, {w * 0.65f, 0.75f}, {w, 0.35f}}); }, hex(0xA5BBD6));
        c.fill([&](P p) { return polygon(p, {{w * 0.22f, 0.72f}, {w * 0.3f, 0.85f}, {w * 0.38f, 0.72f}, {w * 0.3f, 0.68f}}); }, white);
        c.fill([&](P p) { return polygon(p, {{w * 0.58f, 0.66f}, {w * 0.65f, 0.75f}, {w * 0.72f, 0.66f}, {w * 0.65f, 0.63f}}); }, white);
        hills(0.36f, 0.03f, 6, 0, hex(0xF4F8FF));
        for (float tx : {0.12f, 0.86f})
            c.fill([&](P p) { return polygon(p, {{w * tx - 0.07f, 0.34f}, {w * tx, 0.6f}, {w * tx + 0.07f, 0.34f}}); }, hex(0x2F6B4F));
        track(hex(0xC9D8EA), hex(0x7E9CC0, 0.9f));
    } else if (env == "jungle") {
        sky(0x5FC48A, 0xC9F2C8);
        hills(0.5f, 0.08f, 9, 2, hex(0x2F8A4A));
        hills(0.4f, 0.06f, 6, 0, hex(0x23703A));
        for (float tx : {0.1f, 0.3f, 0.75f, 0.92f}) {
            c.fill([&](P p) { return box(p, {w * tx, 0.45f}, {0.018f, 0.16f}); }, hex(0x6B4A2B));
            for (float a : {20.0f, 70.0f, 110.0f, 160.0f})
                c.fill([&](P p) {
                    P d{std::cos(a * pi / 180) * 0.11f, std::sin(a * pi / 180) * 0.05f};
                    return segment(p, {w * tx, 0.61f}, P{w * tx, 0.61f} + d, 0.022f);
                }, hex(0x3FAE4F));
        }
        track(hex(0x7A5A3A), hex(0xE8D6A0, 0.8f));
    } else {  // train
        sky(0x8E7BD6, 0xF5C7A8);
        c.fill([&](P p) { return circle(p, {w * 0.25f, 0.7f}, 0.1f); }, hex(0xFFE0B8));
        hills(0.4f, 0.04f, 4, 1, hex(0x6C5C9E));
        c.fill([&](P p) { return p.y - 0.34f; }, hex(0x5A4E7A));
        c.fill([&](P p) { return box(p, {w * 0.66f, 0.42f}, {0.22f, 0.08f}, 0.02f); }, hex(0xD94848));
        c.fill([&](P p) { return box(p, {w * 0.52f, 0.53f}, {0.06f, 0.05f}, 0.01f); }, hex(0xB83838));
        for (float wx : {0.6f, 0.7f, 0.8f})
            c.fill([&](P p) { return box(p, {w * wx, 0.44f}, {0.025f, 0.025f}, 0.005f); }, hex(0xFFF0C0));
        for (float wx : {0.52f, 0.66f, 0.8f})
            c.fill([&](P p) { return circle(p, {w * wx, 0.34f}, 0.03f); }, hex(0x2B2B33));
        c.fill([&](P p) { return polygon(p, {{w * 0.25f, 0}, {w * 0.75f, 0}, {w * 0.53f, 0.3f}, {w * 0.47f, 0.3f}}); }, hex(0x5E4B3A));
        for (float t = 0.03f; t < 0.3f; t += 0.05f) {
            float half = (0.25f - 0.06f * t / 0.3f * 3.3f) * w * (1 - t);
            c.fill([&](P p) { return box(p, {w * 0.5f, t}, {std::max(half, 0.03f), 0.008f}); }, hex(0x8A6A4A));
        }
    }
}

SpriteBitmap drawShape(const std::string& n) {
    const int S = 128;
    if (n.rfind("env_", 0) == 0) {
        static const char* envs[] = {"env_city", "env_desert", "env_snow", "env_jungle", "env_train"};
        if (std::find(std::begin(envs), std::end(envs), n) == std::end(envs)) return {};
        Paint c(256, 192);
        environment(c, n.substr(4));
        return c.finish();
    }
    if (n == "toggleOn" || n == "toggleOff") {
        Paint c(128, 64);
        bool on = n == "toggleOn";
        c.fill([&](P p) { return box(p, {1, 0.5f}, {0.96f, 0.44f}, 0.44f); }, on ? hex(0x3CC46A) : hex(0x9AA1AD));
        P knob{on ? 1.48f : 0.52f, 0.5f};
        c.fill([&](P p) { return circle(p, knob + P{0, -0.04f}, 0.36f); }, hex(0x000000, 0.18f));
        c.fill([&](P p) { return circle(p, knob, 0.35f); }, white);
        return c.finish();
    }
    Paint c(S, S);
    SpriteBitmap special;
    if (n == "square") {
        c.fill([](P) { return -1.0f; }, white);
    } else if (n == "rounded") {
        c.fill([](P p) { return box(p, mid, {0.5f, 0.5f}, 0.25f); }, white);
        SpriteBitmap b = c.finish();
        b.sliceFraction = 0.25f;
        b.sliceUnits = 24;
        return b;
    } else if (n == "pill") {
        c.fill([](P p) { return circle(p, mid, 0.5f); }, white);
        SpriteBitmap b = c.finish();
        b.sliceFraction = 0.5f;
        b.sliceUnits = -1;
        return b;
    } else if (n == "shadow") {
        c.fill([](P p) { return box(p, mid, {0.3f, 0.3f}, 0.1f); }, hex(0x000000, 0.55f), 0.38f);
        SpriteBitmap b = c.finish();
        b.sliceFraction = 0.45f;
        b.sliceUnits = 40;
        return b;
    } else if (n == "gradient") {
        c.shade([](P) { return -1.0f; }, [](P p) { return Rgba{1, 1, 1, p.y}; });
    } else if (n == "circle") {
        c.fill([](P p) { return circle(p, mid, 0.49f); }, white);
    } else if (n == "ring") {
        c.fill([](P p) { return ring(p, mid, 0.43f, 0.06f); }, white);
    } else if (n == "dot") {
        c.fill([](P p) { return circle(p, mid, 0.48f); }, white);
        c.fill([](P p) { return circle(p, mid, 0.4f); }, hex(0xF03C3C));
    } else if (n == "needle") {
        c.fill([](P p) { return polygon(p, {{0.46f, 0.5f}, {0.5f, 0.97f}, {0.54f, 0.5f}, {0.5f, 0.44f}}); }, white);
        c.fill([](P p) { return circle(p, mid, 0.07f); }, white);
        c.fill([](P p) { return circle(p, mid, 0.03f); }, hex(0x333333));
    } else if (n == "needleRed") {
        // The needle while the tyre accelerates.
        c.fill([](P p) { return polygon(p, {{0.46f, 0.5f}, {0.5f, 0.97f}, {0.54f, 0.5f}, {0.5f, 0.44f}}); }, hex(0xE5383B));
        c.fill([](P p) { return circle(p, mid, 0.07f); }, hex(0xE5383B));
        c.fill([](P p) { return circle(p, mid, 0.03f); }, hex(0x333333));
    } else if (n == "gauge") {
        c.fill([](P p) { return arc(p, mid, 0.42f, 0.05f, 0, 180); }, white);
        for (int i = 0; i <= 8; ++i) {
            float a = 180.0f - 22.5f * float(i);
            P d = P{std::cos(a * pi / 180), std::sin(a * pi / 180)};
            float inner = i % 2 ? 0.3f : 0.27f;
            c.fill([&](P p) { return segment(p, mid + d * inner, mid + d * 0.35f, 0.012f); }, white);
        }
    } else if (n == "coin") {
        coinFace(c, mid, 0.47f);
    } else if (n == "coin2x") {
        coinFace(c, {0.62f, 0.42f}, 0.34f);
        coinFace(c, {0.38f, 0.58f}, 0.34f);
    } else if (n == "battery") {
        c.fill([](P p) { return box(p, {0.5f, 0.9f}, {0.1f, 0.06f}, 0.03f); }, hex(0x2E3440));
        c.fill([](P p) { return box(p, {0.5f, 0.45f}, {0.25f, 0.42f}, 0.07f); }, hex(0x2E3440));
        c.fill([](P p) { return box(p, {0.5f, 0.45f}, {0.19f, 0.36f}, 0.04f); }, hex(0x4CD964));
        c.fill([](P p) { return box(p, {0.43f, 0.45f}, {0.05f, 0.3f}, 0.03f); }, hex(0xFFFFFF, 0.3f));
        c.fill([](P p) {
            return polygon(p, {{0.55f, 0.75f}, {0.36f, 0.42f}, {0.49f, 0.42f}, {0.44f, 0.16f}, {0.64f, 0.5f}, {0.51f, 0.5f}});
        }, white);
    } else if (n == "magnet") {
        auto u = [](P p) {
            float bend = arc(p, {0.5f, 0.45f}, 0.26f, 0.12f, 180, 360);
            float arms = unite(box(p, {0.24f, 0.66f}, {0.12f, 0.21f}), box(p, {0.76f, 0.66f}, {0.12f, 0.21f}));
            return unite(bend, arms);
        };
        c.fill(u, hex(0xE53935));
        c.fill([](P p) { return unite(box(p, {0.24f, 0.8f}, {0.12f, 0.08f}), box(p, {0.76f, 0.8f}, {0.12f, 0.08f})); },
               hex(0xDDE3EA));
        c.fill([](P p) { return box(p, {0.2f, 0.55f}, {0.03f, 0.1f}, 0.03f); }, hex(0xFFFFFF, 0.35f));
    } else if (n == "jumper") {
        for (float y : {0.3f, 0.58f})
            c.fill([&](P p) {
                return unite(segment(p, {0.2f, y}, {0.5f, y + 0.26f}, 0.075f), segment(p, {0.8f, y}, {0.5f, y + 0.26f}, 0.075f));
            }, white);
    } else if (n == "tyre") {
        c.fill([](P p) { return circle(p, mid, 0.48f); }, hex(0x24262B));
        for (int i = 0; i < 16; ++i) {
            float a = 22.5f * float(i);
            P d{std::cos(a * pi / 180), std::sin(a * pi / 180)};
            c.fill([&](P p) { return segment(p, mid + d * 0.4f, mid + d * 0.47f, 0.025f); }, hex(0x3A3D44));
        }
        c.fill([](P p) { return circle(p, mid, 0.25f); }, hex(0xB8C0CC));
        c.fill([](P p) { return circle(p, mid, 0.2f); }, hex(0x8C96A3));
        c.fill([](P p) { return circle(p, mid, 0.07f); }, hex(0xDDE3EA));
    } else if (n == "pause") {
        c.fill([](P p) { return unite(box(p, {0.34f, 0.5f}, {0.09f, 0.3f}, 0.04f), box(p, {0.66f, 0.5f}, {0.09f, 0.3f}, 0.04f)); },
               white);
    } else if (n == "play") {
        c.fill([](P p) { return polygon(p, {{0.3f, 0.2f}, {0.3f, 0.8f}, {0.8f, 0.5f}}) - 0.03f; }, white);
    } else if (n == "home") {
        c.fill([](P p) {
            float roof = polygon(p, {{0.12f, 0.52f}, {0.5f, 0.86f}, {0.88f, 0.52f}});
            float body = box(p, {0.5f, 0.34f}, {0.27f, 0.2f}, 0.02f);
            return cut(unite(roof, body) - 0.02f, box(p, {0.5f, 0.26f}, {0.07f, 0.12f}, 0.02f));
        }, white);
    } else if (n == "retry") {
        c.fill([](P p) { return arc(p, mid, 0.3f, 0.07f, 75, 15); }, white);
        // The arrow head at the arc's 15-degree end, pointing on round (clockwise).
        const float a = 15 * pi / 180;
        P radial{std::cos(a), std::sin(a)}, along{std::sin(a), -std::cos(a)};
        P e = mid + radial * 0.3f;
        c.fill([=](P p) { return polygon(p, {e + along * 0.16f, e + radial * 0.15f, e - radial * 0.15f}) - 0.01f; }, white);
    } else if (n == "settings") {
        c.fill([](P p) {
            float d = circle(p, mid, 0.3f);
            for (int i = 0; i < 8; ++i) {
                P q = rot(p - mid, -45.0f * float(i)) + mid;
                d = unite(d, box(q, {0.5f, 0.83f}, {0.075f, 0.1f}, 0.03f));
            }
            return cut(d, circle(p, mid, 0.13f));
        }, white);
    } else if (n == "close") {
        c.fill([](P p) { return unite(segment(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.08f), segment(p, {0.25f, 0.75f}, {0.75f, 0.25f}, 0.08f)); },
               white);
    } else if (n == "check") {
        c.fill([](P p) { return unite(segment(p, {0.2f, 0.5f}, {0.42f, 0.28f}, 0.08f), segment(p, {0.42f, 0.28f}, {0.82f, 0.72f}, 0.08f)); },
               white);
    } else if (n == "lock") {
        c.fill([](P p) { return arc(p, {0.5f, 0.56f}, 0.2f, 0.06f, 0, 180); }, white);
        c.fill([](P p) { return unite(box(p, {0.3f, 0.52f}, {0.06f, 0.06f}), box(p, {0.7f, 0.52f}, {0.06f, 0.06f})); }, white);
        c.fill([](P p) {
            return cut(box(p, {0.5f, 0.33f}, {0.3f, 0.22f}, 0.05f),
                       unite(circle(p, {0.5f, 0.37f}, 0.06f), box(p, {0.5f, 0.26f}, {0.025f, 0.08f})));
        }, white);
    } else if (n == "arrowLeft" || n == "arrowRight") {
        float s = n == "arrowLeft" ? 1.0f : -1.0f;
        c.fill([&](P p) {
            return unite(segment(p, {0.5f + 0.15f * s, 0.2f}, {0.5f - 0.15f * s, 0.5f}, 0.08f),
                         segment(p, {0.5f - 0.15f * s, 0.5f}, {0.5f + 0.15f * s, 0.8f}, 0.08f));
        }, white);
    } else if (n == "video") {
        c.fill([](P p) { return std::fabs(box(p, mid, {0.38f, 0.28f}, 0.08f)) - 0.04f; }, white);
        c.fill([](P p) { return polygon(p, {{0.42f, 0.36f}, {0.42f, 0.64f}, {0.64f, 0.5f}}) - 0.015f; }, white);
    } else if (n == "power") {
        c.fill([](P p) { return arc(p, {0.5f, 0.46f}, 0.3f, 0.065f, 125, 55); }, white);
        c.fill([](P p) { return segment(p, {0.5f, 0.5f}, {0.5f, 0.85f}, 0.065f); }, white);
    } else if (n == "user") {
        c.fill([](P p) {
            return unite(circle(p, {0.5f, 0.66f}, 0.17f),
                         cut(circle(p, {0.5f, 0.14f}, 0.34f), box(p, {0.5f, -0.3f}, {1, 0.38f})));
        }, white);
    } else if (n == "leaderboard") {
        c.fill([](P p) {
            return unite(unite(box(p, {0.5f, 0.38f}, {0.12f, 0.26f}, 0.02f), box(p, {0.24f, 0.3f}, {0.12f, 0.18f}, 0.02f)),
                         box(p, {0.76f, 0.25f}, {0.12f, 0.13f}, 0.02f));
        }, white);
        c.fill([](P p) { return polygon(p, star({0.5f, 0.8f}, 0.1f, 0.045f)); }, white);
    } else if (n == "trophy") {
        c.fill([](P p) {
            float cup = cut(circle(p, {0.5f, 0.66f}, 0.26f), box(p, {0.5f, 1.0f}, {0.4f, 0.2f}));
            float handles = unite(ring(p, {0.25f, 0.66f}, 0.1f, 0.035f), ring(p, {0.75f, 0.66f}, 0.1f, 0.035f));
            float stem = box(p, {0.5f, 0.3f}, {0.05f, 0.12f});
            float base = box(p, {0.5f, 0.15f}, {0.2f, 0.05f}, 0.02f);
            return unite(unite(cup, cut(handles, box(p, {0.5f, 0.66f}, {0.2f, 0.3f}))), unite(stem, base));
        }, white);
    } else if (n == "gift") {
        c.fill([](P p) {
            float body = unite(box(p, {0.5f, 0.34f}, {0.32f, 0.22f}, 0.03f), box(p, {0.5f, 0.63f}, {0.38f, 0.07f}, 0.03f));
            float gaps = unite(box(p, {0.5f, 0.45f}, {0.04f, 0.4f}), box(p, {0.5f, 0.545f}, {0.5f, 0.012f}));
            float bow = unite(ring(p, {0.39f, 0.79f}, 0.08f, 0.03f), ring(p, {0.61f, 0.79f}, 0.08f, 0.03f));
            return unite(cut(body, gaps), bow);
        }, white);
    } else if (n == "star") {
        c.fill([](P p) { return polygon(p, star({0.5f, 0.47f}, 0.46f, 0.2f)) - 0.02f; }, white);
    } else if (n == "document") {
        c.fill([](P p) {
            float page = polygon(p, {{0.22f, 0.1f}, {0.78f, 0.1f}, {0.78f, 0.7f}, {0.6f, 0.9f}, {0.22f, 0.9f}});
            float lines = unite(unite(box(p, {0.5f, 0.62f}, {0.18f, 0.025f}), box(p, {0.5f, 0.48f}, {0.18f, 0.025f})),
                                box(p, {0.45f, 0.34f}, {0.13f, 0.025f}));
            return cut(page, lines);
        }, white);
    } else if (n == "shield") {
        c.fill([](P p) {
            float s = polygon(p, {{0.2f, 0.78f}, {0.5f, 0.9f}, {0.8f, 0.78f}, {0.76f, 0.42f}, {0.5f, 0.1f}, {0.24f, 0.42f}});
            float tick = unite(segment(p, {0.36f, 0.52f}, {0.47f, 0.4f}, 0.045f), segment(p, {0.47f, 0.4f}, {0.66f, 0.64f}, 0.045f));
            return cut(s, tick);
        }, white);
    } else if (n == "music" || n == "musicOff") {
        note(c);
        if (n == "musicOff") slash(c);
    } else if (n == "sound" || n == "soundOff") {
        speaker(c);
        if (n == "sound") {
            c.fill([](P p) { return arc(p, {0.5f, 0.5f}, 0.14f, 0.035f, -50, 50); }, white);
            c.fill([](P p) { return arc(p, {0.5f, 0.5f}, 0.27f, 0.035f, -50, 50); }, white);
        } else {
            c.fill([](P p) { return unite(segment(p, {0.6f, 0.38f}, {0.82f, 0.62f}, 0.04f), segment(p, {0.6f, 0.62f}, {0.82f, 0.38f}, 0.04f)); },
                   white);
        }
    } else if (n == "vibrate" || n == "vibrateOff") {
        phone(c);
        for (float s : {-1.0f, 1.0f})
            c.fill([&](P p) {
                return unite(segment(p, {0.5f + s * 0.27f, 0.36f}, {0.5f + s * 0.27f, 0.64f}, 0.025f),
                             segment(p, {0.5f + s * 0.36f, 0.42f}, {0.5f + s * 0.36f, 0.58f}, 0.025f));
            }, white);
        if (n == "vibrateOff") slash(c);
    } else {
        return {};
    }
    return c.finish();
}

}  // namespace

std::uint32_t SpriteBitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = &rgba[std::size_t((y * width + x) * 4)];
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

const std::vector<std::string>& SpriteLibrary::proceduralNames() {
    static const std::vector<std::string> names = {
        "square", "rounded", "pill", "circle", "ring", "shadow", "gradient", "needle", "needleRed", "gauge", "dot",
        "coin", "coin2x", "battery", "magnet", "jumper", "tyre",
        "pause", "play", "home", "retry", "settings", "close", "check", "lock", "arrowLeft", "arrowRight", "video",
        "power", "user", "leaderboard", "trophy", "gift", "star", "document", "shield",
        "music", "musicOff", "sound", "soundOff", "vibrate", "vibrateOff", "toggleOn", "toggleOff",
        "env_city", "env_desert", "env_snow", "env_jungle", "env_train"};
    return names;
}

SpriteBitmap SpriteLibrary::draw(const std::string& name) { return drawShape(name); }

const SpriteBitmap* SpriteLibrary::find(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
    if (missing_.count(name)) return nullptr;
    auto bitmap = std::make_unique<SpriteBitmap>();
    bool plain = name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
    std::filesystem::path file = dir_ / (name + ".png");
    std::error_code ec;
    if (plain && !dir_.empty() && std::filesystem::exists(file, ec)) {
        int w = 0, h = 0, n = 0;
        if (std::uint8_t* data = stbi_load(file.string().c_str(), &w, &h, &n, 4)) {
            bitmap->width = w;
            bitmap->height = h;
            bitmap->rgba.assign(data, data + std::size_t(w * h * 4));
            stbi_image_free(data);
        } else {
            Log::info("sprite: [" + file.string() + "] cannot be read: " + stbi_failure_reason());
        }
    }
    if (bitmap->width == 0) *bitmap = drawShape(name);
    if (bitmap->width == 0) {
        Log::info("sprite: no picture named '" + name + "'; drawn as a plain rectangle");
        missing_.insert(name);
        return nullptr;
    }
    return cache_.emplace(name, std::move(bitmap)).first->second.get();
}

}  // namespace rollway
