#pragma once
// A text label placed in the 3D scene: drawn over the 3D view, centred on the screen point
// where its object's world position appears through the drawing camera (Camera.h), at a
// constant size on screen. Hidden while that point is behind the camera.

#include <string>

#include "platform/math/Colour.h"
#include "platform/math/Vec.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class WorldText : public Behaviour {
    ROLLWAY_BEHAVIOUR(WorldText)
public:
    std::string text;
    float fontSize = 48;                 // canvas units
    Colour colour = Colour::white();
    bool bold = true;
    bool shadow = true;                  // a dark drop shadow, readable over any scene

    // Laid out by the UI system each frame (headless too): the screen point in pixels from
    // the bottom left, and whether it is in front of the drawing camera.
    Vec2 screenPosition;
    bool onScreen = false;

    std::string inspect() const override { return text; }
    static void describe(Describe<WorldText>& d);
};

}  // namespace rollway
