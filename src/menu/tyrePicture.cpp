/*
 * Paints a tyre built from UI images and keeps it turning. show() tints the named children from a
 * look and stores its pattern and id; each frame then moves the angle on, and placeLugs() sets the
 * spokes and lugs from that one angle. Parts are looked up once and kept as references, and a
 * missing part is skipped.
 */
#include "menu/tyrePicture.h"

#include <cmath>

#include "economy/tyreLooks.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace rollway {

namespace {
// Darkens the colour channels only; alpha stays, so the spokes are as opaque as the rim.
Colour shaded(Colour c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void tint(Object* part, Colour c) {
    if (Image* image = part ? part->find<Image>() : nullptr) image->colour = c;
}
}  // namespace

void tyrePicture::started() {
    if (shown.empty()) showEquipped();
}

void tyrePicture::showEquipped() {
    tyreLooks* table = tyreLooks::instance.live();
    if (const tyreLook* look = table ? table->equipped(engine().prefs()) : nullptr) show(*look);
}

void tyrePicture::show(const tyreLook& look) {
    Object* self = object();
    tint(self->findChild("Tread"), look.tread);
    tint(self->findChild("Rim"), look.rim);
    tint(self->findChild("SpokeA"), shaded(look.rim, 0.6f));
    tint(self->findChild("SpokeB"), shaded(look.rim, 0.6f));
    tint(self->findChild("Cap"), look.trim);
    // Must come before the loop: on the first show the lug list is still empty and no lug would be
    // tinted.
    findParts();
    for (ObjectRef lug : lugs_) {
        tint(lug.get(), look.lugs);
        lug.setActive(look.pattern != "slick");
    }
    pattern_ = look.pattern;
    shown = look.lookId;
    placeLugs();
}

void tyrePicture::frame() {
    // Subtracting turns it clockwise; at 90 degrees a second, a frame of 0.1 s takes off 9. The
    // remainder keeps the angle small, so float precision does not fade over a long stay.
    angle_ = std::fmod(angle_ - turnSpeed * engine().time().unscaledDeltaTime, 360.0f);
    placeLugs();
}

void tyrePicture::findParts() {
    if (!lugs_.empty()) return;
    Object* self = object();
    // Numbering must run from 0 without gaps: the search ends at the first missing number.
    for (int i = 0;; ++i) {
        Object* lug = self->findChild("Lug" + std::to_string(i));
        if (!lug) break;
        lugs_.push_back(lug->ref());
    }
    for (int k = 0; k < 2; ++k)
        if (Object* spoke = self->findChild(k ? "SpokeB" : "SpokeA")) spokes_[k] = spoke->ref();
}

void tyrePicture::placeLugs() {
    findParts();
    for (int k = 0; k < 2; ++k)
        if (Image* image = spokes_[k] ? spokes_[k]->find<Image>() : nullptr) image->rotation = angle_ + 90.0f * float(k);
    const float count = float(lugs_.size());
    for (std::size_t i = 0; i < lugs_.size(); ++i) {
        Object* lug = lugs_[i].get();
        if (!lug) continue;
        // "blocks" moves lugs in pairs (0 and 1 in, 2 and 3 out), "zigzag" every second one. With
        // the default sizes the radius is 100 or 106; other patterns stay at 100.
        bool out = pattern_ == "blocks" ? (i / 2) % 2 == 1 : pattern_ == "zigzag" && i % 2 == 1;
        float r = lugRadius + (out ? lugStep : 0);
        float a = angle_ + 360.0f * float(i) / count;
        float rad = a * 3.14159265f / 180.0f;
        if (UiRect* rect = lug->find<UiRect>()) rect->position = {r * std::cos(rad), r * std::sin(rad)};
        if (Image* image = lug->find<Image>()) image->rotation = a;
    }
}

void tyrePicture::describe(Describe<tyrePicture>& d) {
    d.field("turnSpeed", &tyrePicture::turnSpeed)
        .field("lugRadius", &tyrePicture::lugRadius)
        .field("lugStep", &tyrePicture::lugStep)
        .field("shown", &tyrePicture::shown)
        .method("showEquipped", &tyrePicture::showEquipped);
}

ROLLWAY_REGISTER(tyrePicture)

}  // namespace rollway
