#pragma once
// A one-line text input. It takes typed text while it has the focus: a click (or tap) on it
// gives it the focus, a click elsewhere takes it away, Enter submits and ends editing.
// Headless runs type through Input (Text and Backspace events), exactly like the window.
// Draw its background with a Panel or an Image on the same object.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Colour.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Binding.h"

namespace rollway {

class InputField : public Behaviour {
    ROLLWAY_BEHAVIOUR(InputField)
public:
    std::string text;                          // what has been typed (UTF-8)
    std::string placeholder;                   // shown in `placeholderColour` while empty
    float fontSize = 36;                       // canvas units
    Colour textColour{0.1f, 0.1f, 0.12f, 1};
    Colour placeholderColour{0.45f, 0.45f, 0.5f, 1};
    int characterLimit = 0;                    // characters (not bytes); 0 = none
    bool interactable = true;
    bool autoFocus = false;                    // takes the focus when shown, if no field has it
    std::vector<Binding> onSubmit;           // called when Enter ends editing

    bool focused() const { return focused_; }
    // Named methods (bindable): take or drop the focus; clear the text.
    void focus();
    void blur();
    void clear() { text.clear(); }

    // Applies one frame of typing (the UI system calls it for the focused field).
    void type(const std::string& typed, bool backspace, bool enter);

    std::string inspect() const override { return text; }
    static void describe(Describe<InputField>& d);

private:
    friend class UiSystem;
    bool focused_ = false;
    std::int64_t lastShownFrame_ = -2;   // to notice being shown again (autoFocus)
};

}  // namespace rollway
