#pragma once
// A plain UI background: a filled rectangle with rounded corners and an optional outline.
// On a Button's object it is the button's look (tinted like an Image).

#include "platform/math/Colour.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Panel : public Behaviour {
    ROLLWAY_BEHAVIOUR(Panel)
public:
    Colour colour{0.1f, 0.12f, 0.18f, 0.9f};
    float cornerRadius = 24;                 // canvas units; 0 = square corners
    Colour outlineColour{1, 1, 1, 0};        // alpha 0 = no outline
    float outlineWidth = 4;                  // canvas units
    static void describe(Describe<Panel>& d);
};

}  // namespace rollway
