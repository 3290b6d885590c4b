// The settings panel's pictures: music, sound effects and vibration, each on and off (a
// slash across it), and the toggle switch in both positions.

#include <cmath>

#include "platform/ui/SpritePainter.h"
#include "platform/ui/Sprites.h"

namespace rollway {
namespace {

using namespace paint;

// Runs from upper left to lower right. The wider, translucent black line lies 0.02 down and to the
// left of the white one and sets it off from a white icon beneath, so the slash has to be painted
// after the icon.
void slash(Painter& c) {
    c.fill([&](P p) { return segment(p, {0.16f, 0.84f}, {0.84f, 0.16f}, 0.075f); }, hex(0x000000, 0.35f));
    c.fill([&](P p) { return segment(p, {0.18f, 0.86f}, {0.86f, 0.18f}, 0.05f); }, white);
}

void note(Painter& c) {
    c.fill([&](P p) {
        float heads = unite(circle(p, {0.32f, 0.26f}, 0.11f), circle(p, {0.7f, 0.34f}, 0.11f));
        // Each stem starts at the height of its head's centre and overlaps the head's right edge:
        // the first head ends at x 0.43 and its stem covers 0.382 to 0.438.
        float stems = unite(box(p, {0.41f, 0.52f}, {0.028f, 0.26f}), box(p, {0.79f, 0.6f}, {0.028f, 0.26f}));
        float beam = polygon(p, {{0.385f, 0.74f}, {0.815f, 0.84f}, {0.815f, 0.92f}, {0.385f, 0.82f}});
        return unite(unite(heads, stems), beam);
    }, white);
}

// Stays in the left half, ending at x 0.5, so that the waves or the cross can be added on the
// right.
void speaker(Painter& c) {
    c.fill([&](P p) {
        return unite(box(p, {0.22f, 0.5f}, {0.08f, 0.12f}, 0.02f),
                     polygon(p, {{0.26f, 0.38f}, {0.5f, 0.18f}, {0.5f, 0.82f}, {0.26f, 0.62f}}));
    }, white);
}

void sound(Painter& c) {
    speaker(c);
    c.fill([](P p) { return arc(p, {0.5f, 0.5f}, 0.14f, 0.035f, -50, 50); }, white);
    c.fill([](P p) { return arc(p, {0.5f, 0.5f}, 0.27f, 0.035f, -50, 50); }, white);
}

void soundOff(Painter& c) {
    speaker(c);
    c.fill([](P p) { return unite(segment(p, {0.6f, 0.38f}, {0.82f, 0.62f}, 0.04f), segment(p, {0.6f, 0.62f}, {0.82f, 0.38f}, 0.04f)); },
           white);
}

// The absolute value of the box's distance, less 0.035, is negative only near its edge, which
// turns the solid box into an outline.
void vibrate(Painter& c) {
    // A phone with its shake lines either side.
    c.fill([&](P p) { return std::fabs(box(p, mid, {0.17f, 0.3f}, 0.05f)) - 0.035f; }, white);
    c.fill([&](P p) { return circle(p, {0.5f, 0.29f}, 0.03f); }, white);
    // s mirrors the pair of lines about x 0.5: the inner ones stand at 0.23 and 0.77, the shorter
    // outer ones at 0.14 and 0.86.
    for (float s : {-1.0f, 1.0f})
        c.fill([&](P p) {
            return unite(segment(p, {0.5f + s * 0.27f, 0.36f}, {0.5f + s * 0.27f, 0.64f}, 0.025f),
                         segment(p, {0.5f + s * 0.36f, 0.42f}, {0.5f + s * 0.36f, 0.58f}, 0.025f));
        }, white);
}

// Laid out for a picture twice as wide as tall, with x from 0 to 2, so it relies on the 128 by 64
// size given at registration. The knob's positions, 0.52 and 1.48, are equally far from the middle
// at 1.
void toggle(Painter& c, bool on) {
    c.fill([&](P p) { return box(p, {1, 0.5f}, {0.96f, 0.44f}, 0.44f); }, on ? hex(0x3CC46A) : hex(0x9AA1AD));
    P knob{on ? 1.48f : 0.52f, 0.5f};
    c.fill([&](P p) { return circle(p, knob + P{0, -0.04f}, 0.36f); }, hex(0x000000, 0.18f));
    c.fill([&](P p) { return circle(p, knob, 0.35f); }, white);
}

[[maybe_unused]] const bool settingsIcons = SpriteLibrary::addProcedural({
    {"music", note},
    {"musicOff", [](Painter& c) {
         note(c);
         slash(c);
     }},
    {"sound", sound},
    {"soundOff", soundOff},
    {"vibrate", vibrate},
    {"vibrateOff", [](Painter& c) {
         vibrate(c);
         slash(c);
     }},
    {"toggleOn", [](Painter& c) { toggle(c, true); }, 128, 64},
    {"toggleOff", [](Painter& c) { toggle(c, false); }, 128, 64},
});

}  // namespace
}  // namespace rollway
