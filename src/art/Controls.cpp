// The icons of the game's buttons: pause, play, home, retry, settings, close, check, lock,
// the catalogue's arrows, the rewarded video, power, the player, the leaderboard, trophy,
// gift, star, and the terms and privacy pages. White: the button's colour tints them.

#include <cmath>

#include "platform/ui/SpritePainter.h"
#include "platform/ui/Sprites.h"

namespace rollway {
namespace {

using namespace paint;

// Points run from 0 to 1 with y upwards, and a shape gives a negative number inside itself. A box
// takes its centre and half its size, so these bars span x 0.25 to 0.43 and 0.57 to 0.75.
void pause(Painter& c) {
    c.fill([](P p) { return unite(box(p, {0.34f, 0.5f}, {0.09f, 0.3f}, 0.04f), box(p, {0.66f, 0.5f}, {0.09f, 0.3f}, 0.04f)); },
           white);
}

void play(Painter& c) {
    // Subtracting 0.03 moves the zero line outwards, so the triangle is drawn 0.03 larger on each
    // side than its corners say.
    c.fill([](P p) { return polygon(p, {{0.3f, 0.2f}, {0.3f, 0.8f}, {0.8f, 0.5f}}) - 0.03f; }, white);
}

void home(Painter& c) {
    c.fill([](P p) {
        float roof = polygon(p, {{0.12f, 0.52f}, {0.5f, 0.86f}, {0.88f, 0.52f}});
        float body = box(p, {0.5f, 0.34f}, {0.27f, 0.2f}, 0.02f);
        // The door is cut after the house has grown by 0.02, so it keeps its own size. Its foot at
        // y 0.14 lies on the body's unenlarged bottom edge.
        return cut(unite(roof, body) - 0.02f, box(p, {0.5f, 0.26f}, {0.07f, 0.12f}, 0.02f));
    }, white);
}

void retry(Painter& c) {
    // Arcs run counter-clockwise from the first angle to the second, so 75 to 15 goes the long way
    // round and leaves a 60-degree gap at the upper right.
    c.fill([](P p) { return arc(p, mid, 0.3f, 0.07f, 75, 15); }, white);
    // The arrow head at the arc's 15-degree end, pointing on round (clockwise).
    const float a = 15 * pi / 180;
    // Two unit vectors at right angles: radial leads out from the centre, along follows the
    // circle. The head's base reaches 0.15 to either side of the arc's middle line, and its tip
    // lies 0.16 further along.
    P radial{std::cos(a), std::sin(a)}, along{std::sin(a), -std::cos(a)};
    P e = mid + radial * 0.3f;
    c.fill([=](P p) { return polygon(p, {e + along * 0.16f, e + radial * 0.15f, e - radial * 0.15f}) - 0.01f; }, white);
}

void settings(Painter& c) {
    c.fill([](P p) {
        float d = circle(p, mid, 0.3f);
        for (int i = 0; i < 8; ++i) {
            // The sample point is turned, not the tooth: one box above the hub, tested at eight
            // turns of 45 degrees, gives all eight teeth. Its foot at y 0.73 lies inside the disc,
            // whose edge is at 0.8, so no seam shows.
            P q = rot(p - mid, -45.0f * float(i)) + mid;
            d = unite(d, box(q, {0.5f, 0.83f}, {0.075f, 0.1f}, 0.03f));
        }
        return cut(d, circle(p, mid, 0.13f));
    }, white);
}

void cross(Painter& c) {
    c.fill([](P p) { return unite(segment(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.08f), segment(p, {0.25f, 0.75f}, {0.75f, 0.25f}, 0.08f)); },
           white);
}

void check(Painter& c) {
    // Both strokes share the point (0.42, 0.28), which closes the corner of the tick.
    c.fill([](P p) { return unite(segment(p, {0.2f, 0.5f}, {0.42f, 0.28f}, 0.08f), segment(p, {0.42f, 0.28f}, {0.82f, 0.72f}, 0.08f)); },
           white);
}

void lock(Painter& c) {
    c.fill([](P p) { return arc(p, {0.5f, 0.56f}, 0.2f, 0.06f, 0, 180); }, white);
    // The shackle's arc ends at y 0.56, just above the body's top at 0.55. These two blocks reach
    // from 0.46 to 0.58 and join them.
    c.fill([](P p) { return unite(box(p, {0.3f, 0.52f}, {0.06f, 0.06f}), box(p, {0.7f, 0.52f}, {0.06f, 0.06f})); }, white);
    // The keyhole is a real hole, as in the other icons: with a single tint, inner detail can only
    // show as a gap.
    c.fill([](P p) {
        return cut(box(p, {0.5f, 0.33f}, {0.3f, 0.22f}, 0.05f),
                   unite(circle(p, {0.5f, 0.37f}, 0.06f), box(p, {0.5f, 0.26f}, {0.025f, 0.08f})));
    }, white);
}

// s = 1 points left, -1 right.
void arrow(Painter& c, float s) {
    c.fill([&](P p) {
        return unite(segment(p, {0.5f + 0.15f * s, 0.2f}, {0.5f - 0.15f * s, 0.5f}, 0.08f),
                     segment(p, {0.5f - 0.15f * s, 0.5f}, {0.5f + 0.15f * s, 0.8f}, 0.08f));
    }, white);
}

void video(Painter& c) {
    // The absolute value turns the filled box into its outline, drawn 0.04 to each side of the
    // edge.
    c.fill([](P p) { return std::fabs(box(p, mid, {0.38f, 0.28f}, 0.08f)) - 0.04f; }, white);
    c.fill([](P p) { return polygon(p, {{0.42f, 0.36f}, {0.42f, 0.64f}, {0.64f, 0.5f}}) - 0.015f; }, white);
}

void power(Painter& c) {
    // The ring is open at the top from 55 to 125 degrees, which leaves room on both sides of the
    // upright stroke.
    c.fill([](P p) { return arc(p, {0.5f, 0.46f}, 0.3f, 0.065f, 125, 55); }, white);
    c.fill([](P p) { return segment(p, {0.5f, 0.5f}, {0.5f, 0.85f}, 0.065f); }, white);
}

void user(Painter& c) {
    c.fill([](P p) {
        // The shoulders are a disc cut flat at y 0.08, the top of the box (-0.3 + 0.38). The
        // disc's top at 0.48 stays just under the head's lowest point at 0.49, which keeps the two
        // apart.
        return unite(circle(p, {0.5f, 0.66f}, 0.17f),
                     cut(circle(p, {0.5f, 0.14f}, 0.34f), box(p, {0.5f, -0.3f}, {1, 0.38f})));
    }, white);
}

void leaderboard(Painter& c) {
    c.fill([](P p) {
        // Centre and half height change together so that the three bars stand on one line: 0.38 -
        // 0.26, 0.3 - 0.18 and 0.25 - 0.13 all give 0.12.
        return unite(unite(box(p, {0.5f, 0.38f}, {0.12f, 0.26f}, 0.02f), box(p, {0.24f, 0.3f}, {0.12f, 0.18f}, 0.02f)),
                     box(p, {0.76f, 0.25f}, {0.12f, 0.13f}, 0.02f));
    }, white);
    c.fill([](P p) { return polygon(p, star({0.5f, 0.8f}, 0.1f, 0.045f)); }, white);
}

void trophy(Painter& c) {
    c.fill([](P p) {
        // The box starts at y 0.8 and takes the top off the disc, which leaves a bowl with a flat
        // rim.
        float cup = cut(circle(p, {0.5f, 0.66f}, 0.26f), box(p, {0.5f, 1.0f}, {0.4f, 0.2f}));
        float handles = unite(ring(p, {0.25f, 0.66f}, 0.1f, 0.035f), ring(p, {0.75f, 0.66f}, 0.1f, 0.035f));
        float stem = box(p, {0.5f, 0.3f}, {0.05f, 0.12f});
        float base = box(p, {0.5f, 0.15f}, {0.2f, 0.05f}, 0.02f);
        return unite(unite(cup, cut(handles, box(p, {0.5f, 0.66f}, {0.2f, 0.3f}))), unite(stem, base));
    }, white);
}

void gift(Painter& c) {
    c.fill([](P p) {
        float body = unite(box(p, {0.5f, 0.34f}, {0.32f, 0.22f}, 0.03f), box(p, {0.5f, 0.63f}, {0.38f, 0.07f}, 0.03f));
        float gaps = unite(box(p, {0.5f, 0.45f}, {0.04f, 0.4f}), box(p, {0.5f, 0.545f}, {0.5f, 0.012f}));
        float bow = unite(ring(p, {0.39f, 0.79f}, 0.08f, 0.03f), ring(p, {0.61f, 0.79f}, 0.08f, 0.03f));
        // The bow is added after the cut. The upright slit reaches y 0.85 and would otherwise
        // split the two loops where they meet.
        return unite(cut(body, gaps), bow);
    }, white);
}

void document(Painter& c) {
    c.fill([](P p) {
        float page = polygon(p, {{0.22f, 0.1f}, {0.78f, 0.1f}, {0.78f, 0.7f}, {0.6f, 0.9f}, {0.22f, 0.9f}});
        // The last line is shorter, but its centre moves left with it, so all three start at x
        // 0.32.
        float lines = unite(unite(box(p, {0.5f, 0.62f}, {0.18f, 0.025f}), box(p, {0.5f, 0.48f}, {0.18f, 0.025f})),
                            box(p, {0.45f, 0.34f}, {0.13f, 0.025f}));
        return cut(page, lines);
    }, white);
}

void shield(Painter& c) {
    c.fill([](P p) {
        float s = polygon(p, {{0.2f, 0.78f}, {0.5f, 0.9f}, {0.8f, 0.78f}, {0.76f, 0.42f}, {0.5f, 0.1f}, {0.24f, 0.42f}});
        float tick = unite(segment(p, {0.36f, 0.52f}, {0.47f, 0.4f}, 0.045f), segment(p, {0.47f, 0.4f}, {0.66f, 0.64f}, 0.045f));
        return cut(s, tick);
    }, white);
}

// The garage's spanner: a handle on the diagonal, an open jaw at the top right.
void wrench(Painter& c) {
    c.fill([](P p) {
        float handle = segment(p, {0.24f, 0.24f}, {0.62f, 0.62f}, 0.075f);
        float head = circle(p, {0.68f, 0.68f}, 0.18f);
        // The opening reaches 0.88 on both axes, past the head's edge on the diagonal at about
        // 0.81, so the jaw is open to the outside. It is cut from handle and head together, or the
        // handle's end could fill it.
        float jaw = unite(box(p, {0.79f, 0.79f}, {0.09f, 0.09f}), circle(p, {0.7f, 0.7f}, 0.07f));
        return cut(cut(unite(handle, head), jaw), circle(p, {0.26f, 0.26f}, 0.035f));
    }, white);
}

// The variable exists for its initialiser, which registers the icons at program start. The strings
// are the registered names, which may differ from the functions: "close" is drawn by cross.
[[maybe_unused]] const bool controls = SpriteLibrary::addProcedural({
    {"pause", pause},
    {"play", play},
    {"home", home},
    {"retry", retry},
    {"settings", settings},
    {"close", cross},
    {"check", check},
    {"lock", lock},
    {"arrowLeft", [](Painter& c) { arrow(c, 1.0f); }},
    {"arrowRight", [](Painter& c) { arrow(c, -1.0f); }},
    {"video", video},
    {"power", power},
    {"user", user},
    {"leaderboard", leaderboard},
    {"trophy", trophy},
    {"gift", gift},
    {"star", [](Painter& c) { c.fill([](P p) { return polygon(p, star({0.5f, 0.47f}, 0.46f, 0.2f)) - 0.02f; }, white); }},
    {"document", document},
    {"shield", shield},
    {"wrench", wrench},
});

}  // namespace
}  // namespace rollway
