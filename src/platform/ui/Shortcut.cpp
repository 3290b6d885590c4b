/*
 * Turns key, pad and focus events into clicks on scene buttons, and loads and prints the action
 * sets kept in scene data. An action's enum value is both its bit in UiActions and its index in
 * the name table, which ties the codec to the dispatch loop. The raised actions are gathered into
 * one set, then handled in enum order with at most one click each. Choosing a button reads its
 * screen rectangle and draw order, so layout must come first.
 */
#include "platform/ui/Shortcut.h"

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace rollway {
namespace {

// Must keep the order of UiAction: "pause" at index 2 is UiAction::Pause, stored as bit value 4.
constexpr const char* names[uiActionCount] = {"back", "confirm", "pause", "left", "right", "focus-lost"};

}  // namespace

const char* uiActionName(UiAction action) { return names[unsigned(action)]; }

void Codec<UiActions>::load(const DataValue& v, UiActions& out, LoadContext& cx) {
    if (!v.isArray()) cx.fail("expected a list of actions, found " + v.dump());
    out = {};
    for (std::size_t i = 0; i < v.size(); ++i) {
        DataValue e = v.at(i);
        int found = -1;
        // An entry that is not a string skips the loop, so found stays -1 and asString is not
        // called on it.
        for (int a = 0; a < uiActionCount && e.isString(); ++a)
            if (e.asString() == names[a]) found = a;
        if (found < 0)
            cx.fail("expected an action (back, confirm, pause, left, right or focus-lost), found " + e.dump());
        out.add(UiAction(found));
    }
}

std::string Codec<UiActions>::print(const UiActions& v) {
    std::string out;
    // Prints in enum order, whatever the list's order: "pause", "back" comes out as "back pause".
    for (int a = 0; a < uiActionCount; ++a)
        if (v.has(UiAction(a))) out += (out.empty() ? "" : " ") + std::string(names[a]);
    return out;
}

void Shortcut::describe(Describe<Shortcut>& d) { d.field("on", &Shortcut::on); }

ROLLWAY_REGISTER(Shortcut)

UiActions raisedActions(const Input& in) {
    UiActions raised;
    if (in.keyPressed(Key::Escape) || in.padPressed(PadButton::East)) raised.add(UiAction::Back);
    if (in.padPressed(PadButton::South)) raised.add(UiAction::Confirm);
    if (in.padPressed(PadButton::Start)) raised.add(UiAction::Pause);
    if (in.padPressed(PadButton::Left)) raised.add(UiAction::Left);
    if (in.padPressed(PadButton::Right)) raised.add(UiAction::Right);
    if (in.focusLost()) raised.add(UiAction::FocusLost);
    return raised;
}

void pressShortcuts(Engine& engine, const UiSystem& ui, UiActions raised) {
    if (!raised.bits) return;
    for (int a = 0; a < uiActionCount; ++a) {
        if (!raised.has(UiAction(a))) continue;
        Button* best = nullptr;
        // Starts below 0 so that draw order 0 can win; on a tie the first button found stays.
        int bestOrder = -1;
        for (Shortcut* s : engine.each<Shortcut>()) {
            Object* o = s->object();
            if (!s->enabled || !s->on.has(UiAction(a)) || !o->shown()) continue;
            Button* b = o->find<Button>();
            UiRect* r = o->find<UiRect>();
            if (!b || !r || !b->enabled || !b->interactable) continue;
            // As a pointer would find it: not covered, not on its way out.
            if (ui.buttonAt(r->screenRect.centre()) != b || r->drawOrder <= bestOrder) continue;
            best = b;
            bestOrder = r->drawOrder;
        }
        // The click may hide, show or destroy panels: the next action looks afresh.
        if (best) best->click();
    }
}

}  // namespace rollway
