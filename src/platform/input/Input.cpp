/*
 * Collects input events between frames and turns them into the state the game reads during one
 * frame. push() queues each event and, through pointerFor, adds a matching pointer event for the
 * one finger that acts as the pointer. beginFrame() then clears what lasts a single frame, applies
 * the queue in order and empties it, so an event pushed later shows up in the next frame. Finger
 * tracking is updated at push time, the touch list at frame time.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>

namespace rollway {

namespace {

std::string lower(std::string_view name) {
    std::string n;
    // tolower is undefined for negative values, hence the cast.
    for (char c : name) n += char(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// Read in both directions, name to key and key to name. Names must be lower case here, because the
// lookup lowers what it is given.
const std::pair<const char*, Key> keyNames[] = {
    {"a", Key::A},         {"d", Key::D},       {"w", Key::W},         {"s", Key::S},
    {"left", Key::Left},   {"right", Key::Right}, {"up", Key::Up},     {"down", Key::Down},
    {"space", Key::Space}, {"escape", Key::Escape}, {"enter", Key::Enter}, {"backspace", Key::Backspace},
};

const std::pair<const char*, PadButton> padNames[] = {
    {"left", PadButton::Left}, {"right", PadButton::Right}, {"south", PadButton::South},
    {"east", PadButton::East}, {"start", PadButton::Start},
};

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    std::string n = lower(name);
    for (auto& [text, key] : keyNames)
        if (n == text) return key;
    return std::nullopt;
}

const char* keyName(Key key) {
    for (auto& [text, k] : keyNames)
        if (k == key) return text;
    return "?";
}

std::optional<PadButton> padButtonFromName(std::string_view name) {
    std::string n = lower(name);
    for (auto& [text, button] : padNames)
        if (n == text) return button;
    return std::nullopt;
}

const char* padButtonName(PadButton button) {
    for (auto& [text, b] : padNames)
        if (b == button) return text;
    return "?";
}

void Input::push(InputEvent event) {
    // Must be worked out before pointerFor, which adds the finger to fingersDown_. A repeated
    // TouchBegan for a finger already down then leaves its beganAsPointer_ entry alone.
    bool fresh = std::find(fingersDown_.begin(), fingersDown_.end(), event.touchId) == fingersDown_.end();
    std::optional<InputEvent> pointer = pointerFor(event);
    if (event.kind == InputEvent::Kind::TouchBegan && fresh) beganAsPointer_[event.touchId] = pointer.has_value();
    // The touch goes in ahead of the pointer event made from it, and beginFrame applies them in
    // that order.
    queued_.push_back(std::move(event));
    if (pointer) queued_.push_back(std::move(*pointer));
}

// Gives the pointer event a touch stands for, or nullopt, and keeps fingersDown_ and
// pointerFinger_ up to date. Moves and ends of a finger not known to be down are ignored.
std::optional<InputEvent> Input::pointerFor(const InputEvent& e) {
    auto down = std::find(fingersDown_.begin(), fingersDown_.end(), e.touchId);
    switch (e.kind) {
    case InputEvent::Kind::TouchBegan:
        if (down != fingersDown_.end()) return std::nullopt;
        fingersDown_.push_back(e.touchId);
        // Just the first finger on an empty screen becomes the pointer. If 1 goes down, then 2,
        // and 1 lifts, finger 2 does not take over; a new pointer has to wait until all fingers
        // are up.
        if (fingersDown_.size() > 1) return std::nullopt;
        pointerFinger_ = e.touchId;
        return InputEvent(InputEvent::Kind::PointerDown, e.position);
    case InputEvent::Kind::TouchMoved:
        if (down == fingersDown_.end() || e.touchId != pointerFinger_) return std::nullopt;
        return InputEvent(InputEvent::Kind::PointerMove, e.position);
    case InputEvent::Kind::TouchEnded:
    case InputEvent::Kind::TouchCanceled:
        if (down == fingersDown_.end()) return std::nullopt;
        fingersDown_.erase(down);
        if (e.touchId != pointerFinger_) return std::nullopt;
        pointerFinger_ = -1;
        return InputEvent(InputEvent::Kind::PointerUp, e.position);
    default:
        return std::nullopt;
    }
}

bool Input::keyPressed(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

bool Input::padPressed(PadButton button) const { return std::find(pads_.begin(), pads_.end(), button) != pads_.end(); }

void Input::beginFrame() {
    // Down and up are marks for one frame and both can be set in it by a quick tap; pointerHeld_
    // and pointerPosition_ carry over.
    pointerDown_ = pointerUp_ = false;
    keys_.clear();
    pads_.clear();
    focusLost_ = false;
    typed_.clear();
    // The tap is handed the frame's queue before any of it is applied to the state.
    if (tap_) tap_->frameEvents(queued_);
    // Touches that ended last frame are gone; the rest stand still unless an event moves them.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                   touches_.end());
    // Runs before the queue, so a touch with no event this frame reads as Stationary while the
    // events below overwrite the phase of the others.
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;

    auto touch = [&](int id) -> Touch* {
        for (auto& t : touches_)
            if (t.id == id) return &t;
        return nullptr;
    };
    for (const auto& e : queued_) {
        switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            pointerDown_ = true;
            pointerHeld_ = true;
            pointerPosition_ = e.position;
            break;
        case InputEvent::Kind::PointerMove:
            pointerPosition_ = e.position;
            break;
        case InputEvent::Kind::PointerUp:
            pointerUp_ = true;
            pointerHeld_ = false;
            pointerPosition_ = e.position;
            break;
        case InputEvent::Kind::TouchBegan:
            // An id that is still listed is restarted in place, so the list never holds two
            // touches with the same id.
            if (Touch* t = touch(e.touchId)) *t = {e.touchId, TouchPhase::Began, e.position, beganAsPointer_[e.touchId]};
            else touches_.push_back({e.touchId, TouchPhase::Began, e.position, beganAsPointer_[e.touchId]});
            break;
        case InputEvent::Kind::TouchMoved:
            if (Touch* t = touch(e.touchId)) {
                t->position = e.position;
                // A touch that begins and moves in one frame stays Began, with the newer position,
                // so the game does not miss its start.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            break;
        case InputEvent::Kind::TouchEnded:
        case InputEvent::Kind::TouchCanceled:
            if (Touch* t = touch(e.touchId)) {
                t->position = e.position;
                // The ended touch stays listed for this frame and is removed at the start of the
                // next.
                t->phase = e.kind == InputEvent::Kind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            break;
        case InputEvent::Kind::KeyDown:
            keys_.push_back(e.key);
            keyboardUsed_ = true;
            break;
        case InputEvent::Kind::Text:
            // Several text events in one frame are joined in the order they came.
            typed_ += e.text;
            break;
        case InputEvent::Kind::PadDown:
            pads_.push_back(e.pad);
            break;
        case InputEvent::Kind::FocusLost:
            focusLost_ = true;
            break;
        }
    }
    queued_.clear();
}

}  // namespace rollway
