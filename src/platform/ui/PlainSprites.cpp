// The plain shapes any UI is built from: squares, rounded and pill-shaped panels (sliced,
// so their corners keep their size), circles, rings, a soft drop shadow and a fade.

#include "platform/ui/SpritePainter.h"
#include "platform/ui/Sprites.h"

namespace rollway {
namespace {

using namespace paint;

[[maybe_unused]] const bool plainShapes = SpriteLibrary::addProcedural({
    {"square", [](Painter& c) { c.fill([](P) { return -1.0f; }, white); }},
    {"rounded", [](Painter& c) { c.fill([](P p) { return box(p, mid, {0.5f, 0.5f}, 0.25f); }, white); }, 128, 128, 0.25f, 24},
    {"pill", [](Painter& c) { c.fill([](P p) { return circle(p, mid, 0.5f); }, white); }, 128, 128, 0.5f, -1},
    {"circle", [](Painter& c) { c.fill([](P p) { return circle(p, mid, 0.49f); }, white); }},
    {"ring", [](Painter& c) { c.fill([](P p) { return ring(p, mid, 0.43f, 0.06f); }, white); }},
    {"shadow", [](Painter& c) { c.fill([](P p) { return box(p, mid, {0.3f, 0.3f}, 0.1f); }, hex(0x000000, 0.55f), 0.38f); },
     128, 128, 0.45f, 40},
    {"gradient", [](Painter& c) { c.shade([](P) { return -1.0f; }, [](P p) { return Rgba{1, 1, 1, p.y}; }); }},
});

}  // namespace
}  // namespace rollway
