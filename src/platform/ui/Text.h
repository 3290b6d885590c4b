#pragma once
// A text label on the UI, drawn in DejaVu Sans (Bold) inside its UiRect: lines centred
// vertically, aligned horizontally by `alignment`. Its inspector value is the text itself.

#include <string>

#include "platform/math/Colour.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Text : public Behaviour {
    ROLLWAY_BEHAVIOUR(Text)
public:
    std::string text;
    float fontSize = 36;
    Colour colour = Colour::white();
    std::string alignment = "center";   // "left", "center" or "right"
    bool bold = false;
    bool shadow = false;                // a soft dark drop shadow under the letters
    bool wrap = true;                   // break lines at spaces to fit the rectangle's width

    std::string inspect() const override { return text; }
    static void describe(Describe<Text>& d);
};

}  // namespace rollway
