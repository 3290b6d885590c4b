// The catalogue's previews of the five environments: a sky, the skyline or the land of
// each, and the track running into it. Wider than tall (256 x 192).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/SpritePainter.h"
#include "platform/ui/Sprites.h"
#include "world/Environments.h"

namespace rollway {
namespace {

using namespace paint;

// Paints from back to front, each fill covering what lies below it, so the order within a branch
// matters. A name that matches none of the first four gets the train picture, so a new environment
// needs its own branch.
void environment(Painter& c, const std::string& env) {
    // Height runs from 0 to 1 and x from 0 to w, about 1.33 for a 256 x 192 picture. Places across
    // the picture are therefore multiplied by w, while the sizes of small things are not, which
    // keeps their proportions.
    const float w = c.aspect();
    auto sky = [&](unsigned top, unsigned bottom) {
        Rgba t = hex(top), b = hex(bottom);
        // A constant -1 counts as inside everywhere, so the gradient covers the whole picture.
        c.shade([](P) { return -1.0f; }, [&](P p) {
            float k = std::clamp(p.y, 0.0f, 1.0f);
            return Rgba{b.r + (t.r - b.r) * k, b.g + (t.g - b.g) * k, b.b + (t.b - b.b) * k, 1};
        });
    };
    // Fills everything below a sine curve down to the bottom edge, so nearer ridges and the track
    // must be drawn later. With base 0.42 and amp 0.06 the ridge lies between 0.36 and 0.48.
    auto hills = [&](float base, float amp, float freq, float phase, Rgba col) {
        c.fill([&](P p) { return p.y - (base + amp * std::sin(p.x * freq + phase)); }, col);
    };
    auto track = [&](Rgba road, Rgba line) {
        c.fill([&](P p) { return polygon(p, {{w * 0.2f, 0}, {w * 0.8f, 0}, {w * 0.56f, 0.34f}, {w * 0.44f, 0.34f}}); }, road);
        for (float t : {0.36f, 0.64f})
            c.fill([&](P p) {
                // t is the same fraction of the road's width at both ends, so the lines close in
                // with the edges. For t = 0.36 the line runs from 0.416w at the bottom to about
                // 0.483w at the top.
                return segment(p, {w * (0.2f + 0.6f * t), 0}, {w * (0.44f + 0.12f * t), 0.34f}, 0.006f);
            }, line);
    };
    if (env == "city") {
        sky(0x4A8FE0, 0xBFE3FF);
        float x = 0.02f;
        unsigned tones[] = {0x6A7FA8, 0x8193BA, 0x5C6E96, 0x7486AF};
        for (int i = 0; x < w; ++i) {
            // The remainders vary the buildings without random numbers, so the picture is the same
            // each time. Widths cycle through 0.1, 0.15 and 0.2, heights through 0.35, 0.44, 0.53
            // and 0.62.
            float bw = 0.1f + 0.05f * float((i * 7) % 3), bh = 0.35f + 0.09f * float((i * 5) % 4);
            float cx = x + bw / 2;
            c.fill([&](P p) { return box(p, {cx, bh / 2}, {bw / 2, bh / 2}); }, hex(tones[i % 4]));
            // Rows start just above the ground's edge at 0.36 and stop short of the roof. A
            // building 0.62 high gets three, at 0.38, 0.45 and 0.52.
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
        // The level pieces that join the cactus's two upright arms to its trunk, each at the
        // height of its arm's foot.
        c.fill([&](P p) {
            return unite(segment(p, {w * 0.2f - 0.06f, 0.52f}, {w * 0.2f, 0.52f}, 0.018f),
                         segment(p, {w * 0.2f + 0.06f, 0.48f}, {w * 0.2f, 0.48f}, 0.018f));
        }, hex(0x4E8A3A));
        track(hex(0xB8743A), hex(0xFFE6B0, 0.8f));
    } else if (env == "snow") {
        sky(0x7FB2E5, 0xE6F3FF);
        c.fill([&](P p) { return polygon(p, {{0, 0.35f}, {w * 0.3f, 0.85f}, {w * 0.6f, 0.35f}}); }, hex(0x8FA7C4));
        c.fill([&](P p) { return polygon(p, {{w * 0.3f, 0.35f}, {w * 0.65f, 0.75f}, {w, 0.35f}}); }, hex(0xA5BBD6));
        // The snow caps share their peak with the mountain, and their lower corners follow its
        // slopes: at 0.22w the first slope is at about 0.717, the cap's corner at 0.72. Move a
        // mountain and its cap must move too.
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
                    // The smaller factor on the sine flattens the fan of leaves: the one at 20
                    // degrees reaches 0.103 sideways but only 0.017 up.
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
        // The wheels are centred on the ground's edge at 0.34, which is also the wagon's
        // underside, and come after both so that they show in full.
        for (float wx : {0.52f, 0.66f, 0.8f})
            c.fill([&](P p) { return circle(p, {w * wx, 0.34f}, 0.03f); }, hex(0x2B2B33));
        c.fill([&](P p) { return polygon(p, {{w * 0.25f, 0}, {w * 0.75f, 0}, {w * 0.53f, 0.3f}, {w * 0.47f, 0.3f}}); }, hex(0x5E4B3A));
        for (float t = 0.03f; t < 0.3f; t += 0.05f) {
            // t is the sleeper's height in the picture, and its half width shrinks with it,
            // roughly as the bed narrows: about 0.298 at t = 0.03 and 0.063 at 0.28, the last of
            // the six.
            float half = (0.25f - 0.06f * t / 0.3f * 3.3f) * w * (1 - t);
            c.fill([&](P p) { return box(p, {w * 0.5f, t}, {std::max(half, 0.03f), 0.008f}); }, hex(0x8A6A4A));
        }
    }
}

ProceduralSprite preview(const char* env) {
    // The painter keeps the pointer, not a copy of the text, and reads it whenever it paints, so
    // env must outlive the sprite.
    return {std::string("env_") + env, [env](Painter& c) { environment(c, env); }, 256, 192};
}

// One preview an environment, in the catalogue's order.
std::vector<ProceduralSprite> previews() {
    std::vector<ProceduralSprite> all;
    for (const char* env : environmentNames) all.push_back(preview(env));
    return all;
}

// Runs while the program's statics are set up, so environmentNames must already hold its values by
// then.
[[maybe_unused]] const bool added = SpriteLibrary::addProcedural(previews());

}  // namespace
}  // namespace rollway
