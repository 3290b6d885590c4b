/*
 * Tells whether a button is bound to a given hook, runs its bindings in order and registers its
 * fields by name; click() tests neither interactable nor pressed, leaving that to its caller.
 */
#include "platform/ui/Button.h"

#include "platform/scene/Engine.h"

namespace rollway {

bool Button::boundTo(std::string_view hook) const {
    for (const auto& b : onClick)
        if (b.call == hook) return true;
    return false;
}

void Button::click() {
    auto bindings = onClick;  // a binding may destroy this button
    for (const auto& b : bindings) b.invoke(engine());
}

void Button::describe(Describe<Button>& d) {
    d.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColour", &Button::normalColour)
        .field("pressedColour", &Button::pressedColour)
        .field("disabledColour", &Button::disabledColour);
}

ROLLWAY_REGISTER(Button)

}  // namespace rollway
