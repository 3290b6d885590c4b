/*
 * Turns SDL controller events into PadDown input events. handle() opens a pad when SDL adds it and
 * keeps it in pads_ under its instance id, by which later events find it; button and stick events
 * from a pad not in the list are dropped. Buttons pass through buttonOf, the left stick through a
 * per-pad latch, and both end in press(). Releases are not forwarded, and a press does not say
 * which pad it came from.
 */
#include "platform/input/Gamepads.h"

#include <SDL2/SDL.h>

#include <iostream>
#include <optional>

#include "platform/input/Input.h"

namespace rollway {

// Has no destructor of its own: whoever drops a Pad must close its controller first, as the
// removal case and ~Gamepads do.
struct Gamepads::Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    std::string name;
    int stickSide = 0;   // -1 left, 1 right: the stick has pressed that side and not come back
};

namespace {

std::optional<PadButton> buttonOf(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    default: return std::nullopt;
    }
}

void press(Input& input, PadButton b) {
    InputEvent e(InputEvent::Kind::PadDown);
    e.pad = b;
    input.push(e);
}

}  // namespace

// Defined here, where Pad is complete, as the unique_ptrs in pads_ need.
Gamepads::Gamepads() = default;

Gamepads::~Gamepads() {
    for (auto& p : pads_) SDL_GameControllerClose(p->controller);
}

std::vector<std::string> Gamepads::connected() const {
    std::vector<std::string> out;
    for (auto& p : pads_) out.push_back(p->name);
    return out;
}

bool Gamepads::handle(const SDL_Event& e, Input& input) {
    auto find = [&](SDL_JoystickID id) -> Pad* {
        for (auto& p : pads_)
            if (p->id == id) return p.get();
        return nullptr;
    };
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // `which` is a device index here; SDL sends one for each pad found at start-up too.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            std::cerr << "rollway: a gamepad cannot be opened: " << SDL_GetError() << "\n";
            return true;
        }
        // The instance id, not the device index, is what the removal, button and axis events
        // carry.
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (find(id)) {
            SDL_GameControllerClose(c);   // already open: SDL's own reference is dropped again
            return true;
        }
        auto pad = std::make_unique<Pad>();
        pad->controller = c;
        pad->id = id;
        const char* name = SDL_GameControllerName(c);
        pad->name = name ? name : "gamepad";
        std::cerr << "rollway: gamepad connected: " << pad->name << "\n";
        pads_.push_back(std::move(pad));
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
            if ((*it)->id != e.cdevice.which) continue;
            std::cerr << "rollway: gamepad disconnected: " << (*it)->name << "\n";
            SDL_GameControllerClose((*it)->controller);
            // erase() invalidates `it`, so the loop must stop here.
            pads_.erase(it);
            break;
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        if (!find(e.cbutton.which)) return true;
        if (auto b = buttonOf(e.cbutton.button)) press(input, *b);
        return true;
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        Pad* pad = find(e.caxis.which);
        if (!pad || e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return true;
        // SDL's axis runs from -32768 to 32767; 16384 is the first value to the right that reaches
        // pressAt. Leaning 0.6, 0.4, 0.6 presses once, since 0.4 is not under releaseAt; 0.6, 0.2,
        // 0.6 presses twice. A swing straight to the other side presses that side at once.
        float lean = float(e.caxis.value) / 32767.0f;
        if (lean <= -pressAt && pad->stickSide != -1) {
            pad->stickSide = -1;
            press(input, PadButton::Left);
        } else if (lean >= pressAt && pad->stickSide != 1) {
            pad->stickSide = 1;
            press(input, PadButton::Right);
        } else if (lean > -releaseAt && lean < releaseAt) {
            pad->stickSide = 0;
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace rollway
