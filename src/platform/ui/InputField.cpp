/*
 * Edits a field's UTF-8 text one frame at a time and runs its submit bindings. type() does nothing
 * unless the field is focused and interactable; it applies backspace first, then the typed
 * characters, then Enter, so bindings see the frame's text.
 */
#include "platform/ui/InputField.h"

namespace rollway {
namespace {

// Bytes after a character's first have the top bits 10; skipping them counts C3 A9 as one.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (!continuation(c)) ++n;
    return n;
}

}  // namespace

void InputField::focus() {
    if (interactable) focused_ = true;
}

void InputField::blur() { focused_ = false; }

void InputField::type(const std::string& typed, bool backspace, bool enter) {
    if (!focused_ || !interactable) return;
    if (backspace && !text.empty()) {
        while (!text.empty() && continuation(text.back())) text.pop_back();
        // Removes the lead byte; text of continuation bytes alone is already empty here.
        if (!text.empty()) text.pop_back();
    }
    for (std::size_t i = 0; i < typed.size();) {
        // Takes whole characters, so the limit can't split one.
        std::size_t len = 1;
        while (i + len < typed.size() && continuation(typed[i + len])) ++len;
        unsigned char c = static_cast<unsigned char>(typed[i]);
        bool control = c < 0x20 || c == 0x7F;
        if (!control && (characterLimit <= 0 || characters(text) < std::size_t(characterLimit)))
            text.append(typed, i, len);
        i += len;
    }
    if (enter) {
        // Cleared before the bindings run, so one that calls focus() keeps the field in editing.
        focused_ = false;
        auto bindings = onSubmit;  // a binding may destroy this field
        for (const auto& b : bindings) b.invoke(engine());
    }
}

void InputField::describe(Describe<InputField>& d) {
    d.field("text", &InputField::text)
        .field("placeholder", &InputField::placeholder)
        .field("fontSize", &InputField::fontSize)
        .field("textColour", &InputField::textColour)
        .field("placeholderColour", &InputField::placeholderColour)
        .field("characterLimit", &InputField::characterLimit)
        .field("interactable", &InputField::interactable)
        .field("autoFocus", &InputField::autoFocus)
        .field("onSubmit", &InputField::onSubmit)
        .method("focus", &InputField::focus)
        .method("blur", &InputField::blur)
        .method("clear", &InputField::clear);
}

ROLLWAY_REGISTER(InputField)

}  // namespace rollway
