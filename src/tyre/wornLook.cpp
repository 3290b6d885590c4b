#include "tyre/wornLook.h"

#include <cmath>
#include <string_view>

#include "economy/tyreLooks.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace rollway {

namespace {
Colour shaded(Colour c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void paint(Object* part, Colour c) {
    if (MeshRenderer* r = part ? part->find<MeshRenderer>() : nullptr) r->colour = c;
}

// Where lug i of the pattern sits across the tread (a share of the zig-zag's offset) and
// how wide it is (a share of the zig-zag's lug).
struct LugPlace { float across, width; };
LugPlace place(std::string_view pattern, int i) {
    if (pattern == "straight") return {0, 2.0f};
    if (pattern == "blocks") return {(i / 2) % 2 ? 1.0f : -1.0f, 1.0f};
    return {i % 2 ? 1.0f : -1.0f, 1.0f};   // zigzag
}
}  // namespace

void wornLook::started() {
    tyreLooks* table = tyreLooks::instance.live();
    if (const tyreLook* look = table ? table->equipped(engine().prefs()) : nullptr) wear(*look);
}

void wornLook::wear(const tyreLook& look) {
    Object* wheel = object();
    paint(wheel->findChild("Tread"), look.tread);
    paint(wheel->findChild("Hub"), look.rim);
    paint(wheel->findChild("Spoke"), shaded(look.rim, 0.6f));
    paint(wheel->findChild("SpokeB"), shaded(look.rim, 0.6f));
    paint(wheel->findChild("Cap"), look.trim);
    // The template lays the lugs out as a zig-zag: its first lug gives the offset and width.
    Object* first = wheel->findChild("Lug0");
    float offset = first ? std::fabs(first->localPosition().x) : 0;
    float width = first ? first->localScale().x : 0;
    bool slick = look.pattern == "slick";
    for (int i = 0;; ++i) {
        Object* lug = wheel->findChild("Lug" + std::to_string(i));
        if (!lug) break;
        lug->setActive(!slick);
        paint(lug, look.lugs);
        LugPlace at = place(look.pattern, i);
        Vec3 p = lug->localPosition(), s = lug->localScale();
        lug->setLocalPosition({offset * at.across, p.y, p.z});
        lug->setLocalScale({width * at.width, s.y, s.z});
    }
    worn = look.lookId;
}

void wornLook::describe(Describe<wornLook>& d) { d.field("worn", &wornLook::worn); }

ROLLWAY_REGISTER(wornLook)

}  // namespace rollway
