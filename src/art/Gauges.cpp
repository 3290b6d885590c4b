// The HUD's gauge: its dial, the needle (white, and red while the tyre accelerates; it
// points up from the picture's centre, so turning the image turns it about its hub), and
// the red alert dot.

#include <cmath>

#include "platform/ui/SpritePainter.h"
#include "platform/ui/Sprites.h"

namespace rollway {
namespace {

using namespace paint;

void needle(Painter& c, Rgba colour) {
    c.fill([](P p) { return polygon(p, {{0.46f, 0.5f}, {0.5f, 0.97f}, {0.54f, 0.5f}, {0.5f, 0.44f}}); }, colour);
    c.fill([](P p) { return circle(p, mid, 0.07f); }, colour);
    c.fill([](P p) { return circle(p, mid, 0.03f); }, hex(0x333333));
}

void gauge(Painter& c) {
    c.fill([](P p) { return arc(p, mid, 0.42f, 0.05f, 0, 180); }, white);
    for (int i = 0; i <= 8; ++i) {
        float a = 180.0f - 22.5f * float(i);
        P d = P{std::cos(a * pi / 180), std::sin(a * pi / 180)};
        float inner = i % 2 ? 0.3f : 0.27f;
        c.fill([&](P p) { return segment(p, mid + d * inner, mid + d * 0.35f, 0.012f); }, white);
    }
}

[[maybe_unused]] const bool gauges = SpriteLibrary::addProcedural({
    {"needle", [](Painter& c) { needle(c, white); }},
    {"needleRed", [](Painter& c) { needle(c, hex(0xE5383B)); }},
    {"gauge", gauge},
    {"dot", [](Painter& c) {
         c.fill([](P p) { return circle(p, mid, 0.48f); }, white);
         c.fill([](P p) { return circle(p, mid, 0.4f); }, hex(0xF03C3C));
     }},
});

}  // namespace
}  // namespace rollway
