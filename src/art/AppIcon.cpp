// The game's icon where a phone puts its apps (the page's manifest): a tyre on the road under
// the menu's blue sky. The maskable one is the same picture full bleed with the tyre in the
// middle 80%, which a launcher may cut to a circle or a rounded square.

#include "platform/ui/SpritePainter.h"
#include "platform/ui/Sprites.h"

namespace rollway {
namespace {

using namespace paint;

// `size`: the tyre's radius over the picture's half.
void icon(Painter& c, float size, bool rounded) {
    const float corner = rounded ? 0.18f : 0;
    auto inside = [=](P p) { return box(p, mid, {0.5f, 0.5f}, corner); };
    c.shade(inside, [](P p) {
        float k = p.y;
        return Rgba{0.06f + 0.1f * k, 0.09f + 0.16f * k, 0.18f + 0.3f * k, 1};
    });
    // The road, running away to the horizon behind the tyre.
    c.fill([=](P p) { return cut(polygon(p, {{-0.1f, 0}, {1.1f, 0}, {0.6f, 0.5f}, {0.4f, 0.5f}}), -inside(p)); },
           hex(0x3B4048));
    c.fill([=](P p) { return cut(polygon(p, {{0.47f, 0}, {0.53f, 0}, {0.505f, 0.5f}, {0.495f, 0.5f}}), -inside(p)); },
           hex(0xFFCC33));
    const P centre{0.5f, 0.5f};
    const float r = 0.5f * size;
    // Tread: blocks around the rim.
    for (int i = 0; i < 28; ++i) {
        float turn = float(i) * 360.0f / 28;
        c.fill([=](P p) { return box(rot(p - centre, turn), {0, r * 0.93f}, {r * 0.06f, r * 0.07f}, r * 0.02f); },
               hex(0x1A1A1A));
    }
    c.fill([=](P p) { return circle(p, centre, r * 0.9f); }, hex(0x222222));
    c.fill([=](P p) { return ring(p, centre, r * 0.72f, r * 0.02f); }, hex(0x444444));
    c.fill([=](P p) { return circle(p, centre, r * 0.5f); }, hex(0xA8A8A8));
    c.fill([=](P p) { return circle(p, centre, r * 0.2f); }, hex(0xFFCC33));
    for (int i = 0; i < 5; ++i) {
        float turn = float(i) * 72.0f;
        c.fill([=](P p) { return circle(rot(p - centre, turn), {0, r * 0.34f}, r * 0.055f); }, hex(0x666666));
    }
}

[[maybe_unused]] const bool appIcons = SpriteLibrary::addProcedural({
    {"appIcon192", [](Painter& c) { icon(c, 0.86f, true); }, 192, 192},
    {"appIcon512", [](Painter& c) { icon(c, 0.86f, true); }, 512, 512},
    {"appIconMaskable", [](Painter& c) { icon(c, 0.66f, false); }, 512, 512},
});

}  // namespace
}  // namespace rollway
