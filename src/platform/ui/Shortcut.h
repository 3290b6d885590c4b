#pragma once
// The desktop's keys and a gamepad's buttons as presses of the scene's own buttons. A
// Shortcut sits next to a Button and names the actions that press it:
//
//   "back"        Escape (or a phone's back key), the pad's east button
//   "confirm"     the pad's south button
//   "pause"       the pad's Start button
//   "left"        the pad's d-pad or stick pushed left; "right" likewise
//   "focus-lost"  the window losing the player's focus
//
// When an action comes (step 1 of the frame, after the pointer), the UI clicks the topmost
// button carrying it that a pointer at its centre would click: active, interactable, not
// covered by a panel. Its bindings run as for a click, so the game's flags stay as its
// buttons keep them. Which button answers which action is scene data.

#include <cstdint>
#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Input;
class UiSystem;

enum class UiAction : std::uint8_t { Back, Confirm, Pause, Left, Right, FocusLost };
inline constexpr int uiActionCount = 6;
const char* uiActionName(UiAction action);

// A set of actions; in scene files a list of their names.
struct UiActions {
    std::uint32_t bits = 0;
    bool has(UiAction a) const { return bits & (1u << unsigned(a)); }
    void add(UiAction a) { bits |= 1u << unsigned(a); }
};

template <>
struct Codec<UiActions> {
    static void load(const DataValue& v, UiActions& out, LoadContext& cx);
    static std::string print(const UiActions& v);
};

class Shortcut : public Behaviour {
    ROLLWAY_BEHAVIOUR(Shortcut)
public:
    UiActions on;   // the actions that press the button on this object
    static void describe(Describe<Shortcut>& d);
};

// The actions the frame's input raises.
UiActions raisedActions(const Input& input);
// Clicks, for each raised action, the button that answers it (see above). The UI calls it
// once per frame after its layout and the pointer.
void pressShortcuts(Engine& engine, const UiSystem& ui, UiActions raised);

}  // namespace rollway
