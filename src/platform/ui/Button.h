#pragma once
// A clickable control. A click is a pointer (or touch) going down and up again on the
// button while it is the topmost widget there, active and interactable; it then calls its
// bindings in order.
//
// Its look is the Image or Panel on its own object, tinted by the normal, pressed or
// disabled colour; a button with neither is drawn as a rounded rectangle in that colour.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Colour.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Binding.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Button : public Behaviour {
    ROLLWAY_BEHAVIOUR(Button)
public:
    bool interactable = true;
    std::vector<Binding> onClick;
    Colour normalColour = Colour::white();
    Colour pressedColour{0.8f, 0.8f, 0.8f, 1};
    Colour disabledColour{0.55f, 0.55f, 0.55f, 0.6f};

    bool pressed = false;   // pointer went down on it and is still held

    bool boundTo(std::string_view hook) const;
    void click();
    static void describe(Describe<Button>& d);
};

}  // namespace rollway
