// The pick-ups as the HUD and the menus show them: coin, double coins, battery, magnet,
// jumper, and the tyre itself. Drawn in their own colours (keep the image white).

#include <cmath>

#include "platform/ui/SpritePainter.h"
#include "platform/ui/Sprites.h"

namespace rollway {
namespace {

using namespace paint;

// Every size here is a multiple of r, so one routine draws both the single coin and the smaller
// pair. Each fill paints over the one before it, so the order runs from the rim inwards: the face
// at 0.86 r leaves a dark rim 0.14 r wide, about 0.066 for the coin of radius 0.47.
void coinFace(Painter& c, P at, float r) {
    c.fill([&](P p) { return circle(p, at, r); }, hex(0xD9861C));
    c.fill([&](P p) { return circle(p, at, r * 0.86f); }, hex(0xFFC634));
    c.fill([&](P p) { return ring(p, at, r * 0.7f, r * 0.03f); }, hex(0xE8A21F));
    c.fill([&](P p) { return polygon(p, star(at, r * 0.45f, r * 0.2f)); }, hex(0xFFF1A8));
    c.fill([&](P p) { return circle(p, at + P{-r * 0.45f, r * 0.45f}, r * 0.12f); }, hex(0xFFFFFF, 0.7f));
}

// Boxes take a centre and half extents. The terminal spans y 0.84 to 0.96 and is painted first, so
// the casing, whose top is at 0.87, overlaps its foot and no gap shows.
void battery(Painter& c) {
    c.fill([](P p) { return box(p, {0.5f, 0.9f}, {0.1f, 0.06f}, 0.03f); }, hex(0x2E3440));
    c.fill([](P p) { return box(p, {0.5f, 0.45f}, {0.25f, 0.42f}, 0.07f); }, hex(0x2E3440));
    // Each half extent is 0.06 less than the casing's, which leaves the dark casing visible as an
    // even border.
    c.fill([](P p) { return box(p, {0.5f, 0.45f}, {0.19f, 0.36f}, 0.04f); }, hex(0x4CD964));
    c.fill([](P p) { return box(p, {0.43f, 0.45f}, {0.05f, 0.3f}, 0.03f); }, hex(0xFFFFFF, 0.3f));
    c.fill([](P p) {
        return polygon(p, {{0.55f, 0.75f}, {0.36f, 0.42f}, {0.49f, 0.42f}, {0.44f, 0.16f}, {0.64f, 0.5f}, {0.51f, 0.5f}});
    }, white);
}

void magnet(Painter& c) {
    // The arms are centred on x 0.24 and 0.76, where an arc of radius 0.26 about x 0.5 ends, and
    // they start at its centre height, y 0.45. Moving the bend means moving the arms too.
    auto u = [](P p) {
        float bend = arc(p, {0.5f, 0.45f}, 0.26f, 0.12f, 180, 360);
        float arms = unite(box(p, {0.24f, 0.66f}, {0.12f, 0.21f}), box(p, {0.76f, 0.66f}, {0.12f, 0.21f}));
        return unite(bend, arms);
    };
    c.fill(u, hex(0xE53935));
    c.fill([](P p) { return unite(box(p, {0.24f, 0.8f}, {0.12f, 0.08f}), box(p, {0.76f, 0.8f}, {0.12f, 0.08f})); },
           hex(0xDDE3EA));
    c.fill([](P p) { return box(p, {0.2f, 0.55f}, {0.03f, 0.1f}, 0.03f); }, hex(0xFFFFFF, 0.35f));
}

void jumper(Painter& c) {
    // y is the height of a chevron's two feet; its tip is 0.26 higher, so the tips lie at 0.56 and
    // 0.84.
    for (float y : {0.3f, 0.58f})
        c.fill([&](P p) {
            return unite(segment(p, {0.2f, y}, {0.5f, y + 0.26f}, 0.075f), segment(p, {0.8f, y}, {0.5f, y + 0.26f}, 0.075f));
        }, white);
}

void tyre(Painter& c) {
    c.fill([](P p) { return circle(p, mid, 0.48f); }, hex(0x24262B));
    // Sixteen steps of 22.5 degrees make one full turn, so the tread blocks are evenly spaced.
    for (int i = 0; i < 16; ++i) {
        float a = 22.5f * float(i);
        P d{std::cos(a * pi / 180), std::sin(a * pi / 180)};
        c.fill([&](P p) { return segment(p, mid + d * 0.4f, mid + d * 0.47f, 0.025f); }, hex(0x3A3D44));
    }
    c.fill([](P p) { return circle(p, mid, 0.25f); }, hex(0xB8C0CC));
    c.fill([](P p) { return circle(p, mid, 0.2f); }, hex(0x8C96A3));
    c.fill([](P p) { return circle(p, mid, 0.07f); }, hex(0xDDE3EA));
}

[[maybe_unused]] const bool pickups = SpriteLibrary::addProcedural({
    {"coin", [](Painter& c) { coinFace(c, mid, 0.47f); }},
    {"coin2x", [](Painter& c) {
         // The lower right coin goes first, so the upper left one overlaps it.
         coinFace(c, {0.62f, 0.42f}, 0.34f);
         coinFace(c, {0.38f, 0.58f}, 0.34f);
     }},
    {"battery", battery},
    {"magnet", magnet},
    {"jumper", jumper},
    {"tyre", tyre},
});

}  // namespace
}  // namespace rollway
