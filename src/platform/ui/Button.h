#pragma once
// A clickable control. A click is a pointer (or touch) going down and up again on the
// button while it is the topmost widget there, active and interactable; it then calls its
// bindings in order.
//
// Its look is the Image or Panel on its own object, tinted by the normal, pressed or
// disabled colour; a button with neither is drawn as a rounded rectangle in that colour.

#include <string>
#include <vector>

#include "platform/math/Colour.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

// One click binding: "Class.method", an optional argument, and an optional target object
// (default: the class's registered instance).
struct UiBinding {
    std::string call;
    ObjectRef target;
    MethodArg arg;
    bool hasTarget = false;

    // Runs the bound method; false if there is nobody to call.
    bool invoke(const class Engine& engine) const;
    bool operator==(const UiBinding& o) const { return call == o.call; }
};

template <>
struct Codec<UiBinding> {
    static void load(const DataValue& v, UiBinding& out, LoadContext& cx);
    static std::string print(const UiBinding& b) { return b.call; }
    static Aim<UiBinding> aim(const UiBinding& b, const ObjectNumbers& numbers) {
        Aim<ObjectRef> target = Codec<ObjectRef>::aim(b.target, numbers);
        if (!target) return {};
        return [target = std::move(target)](UiBinding& value, CopyObjects copy) { target(value.target, copy); };
    }
};

class Button : public Behaviour {
    ROLLWAY_BEHAVIOUR(Button)
public:
    bool interactable = true;
    std::vector<UiBinding> onClick;
    Colour normalColour = Colour::white();
    Colour pressedColour{0.8f, 0.8f, 0.8f, 1};
    Colour disabledColour{0.55f, 0.55f, 0.55f, 0.6f};

    bool pressed = false;   // pointer went down on it and is still held

    bool boundTo(const std::string& hook) const;
    void click();
    static void describe(Describe<Button>& d);
};

}  // namespace rollway
