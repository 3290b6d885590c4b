#pragma once
// A picture on the UI: a sprite (a named picture, see Sprites.h) tinted by a colour, shown
// in part by a fill amount, and turned about the screen normal.
//
// On a Button's object the image is the button's look: its colour is multiplied by the
// button's normal, pressed or disabled colour.

#include <string>

#include "platform/math/Colour.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Image : public Behaviour {
    ROLLWAY_BEHAVIOUR(Image)
public:
    std::string sprite;                 // "" = a plain rectangle in `colour`
    Colour colour = Colour::white();    // multiplies the sprite's own colours
    // How a fill amount below 1 cuts the picture: "horizontal", "vertical" or "radial".
    std::string fillMethod = "horizontal";
    // Where the fill starts: horizontal "left"/"right", vertical "bottom"/"top", radial
    // "bottom"/"top"/"left"/"right" (the edge the sweep starts from, seen from the centre).
    std::string fillOrigin;             // "" = left / bottom / bottom
    bool fillClockwise = true;          // radial fills
    float fillArc = 360;                // radial fills: degrees swept at fill amount 1
    float rotation = 0;                 // degrees about the screen normal; positive = counter-clockwise
    bool preserveAspect = false;        // fit the sprite's own shape inside the rectangle

    // The part shown, always within 0..1 (values set or loaded outside are clamped; NaN is 0).
    float fillAmount() const;
    void setFillAmount(float amount);

    static void describe(Describe<Image>& d);

private:
    float fillAmount_ = 1;
};

}  // namespace rollway
