#pragma once
// The one way game code reads input: a snapshot per frame, built at the start of the frame
// from the events the window (or a headless script) queued since the last one. Positions
// are screen pixels with (0, 0) at the bottom left, as on a phone.
//
// Touches also drive the primary pointer, as a phone delivers them: the first finger down
// while no other is down is followed by PointerDown at its place, its moves by PointerMove
// and its end (or cancel) by PointerUp. Other fingers are touches only. The window and the
// headless runner push touches alike, so a scripted finger swipe is the player's.
//
// A gamepad gives presses of the few buttons the game reads (the window turns a push of
// the left stick into a press of the d-pad's side), and the window reports losing the
// player's focus. A tap (setTap) sees every frame's events before they fold into the
// snapshot: a recording keeps them, a replay puts the recorded ones in their place.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vec.h"

namespace rollway {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    bool drivesPointer = false;   // the finger the primary pointer follows
};

enum class Key { A, D, W, S, Left, Right, Up, Down, Space, Escape, Enter, Backspace };
std::optional<Key> keyFromName(std::string_view name);
const char* keyName(Key key);

// The gamepad buttons the game reads: the d-pad's sides (or the stick pushed that way), the
// south button (A on an Xbox pad, cross on a PlayStation one), the east button and Start.
enum class PadButton { Left, Right, South, East, Start };
std::optional<PadButton> padButtonFromName(std::string_view name);
const char* padButtonName(PadButton button);

struct InputEvent {
    enum class Kind {
        PointerDown, PointerMove, PointerUp, TouchBegan, TouchMoved, TouchEnded, TouchCanceled, KeyDown, Text,
        PadDown,     // a gamepad button pressed (`pad`)
        FocusLost,   // the window stopped receiving the player's keys and pointer
    };
    InputEvent(Kind k, Vec2 p = {}, int touch = 0) : kind(k), position(p), touchId(touch) {}

    Kind kind;
    Vec2 position;
    int touchId = 0;
    Key key = Key::A;
    PadButton pad = PadButton::South;
    std::string text;   // typed characters (Kind::Text)
    // Made by the game itself from its own state (the bot): a replay makes it again, so a
    // recording leaves it out.
    bool derived = false;
};

// Sees the events of each frame as Input::beginFrame takes them, before they fold into the
// snapshot, and may change them. Called on the main thread, once per frame.
class InputTap {
public:
    virtual ~InputTap() = default;
    virtual void frameEvents(std::vector<InputEvent>& events) = 0;
    // An action on the game that is not input (a script's "clock +86400"), taken between
    // frames: a recording keeps it for the next frame.
    virtual void outsideAction(const std::string& /*line*/) {}
};

class Input {
public:
    // Any time on the main thread; takes effect in the next frame's snapshot. Several
    // pointer events in one frame fold into that frame (down and up both seen). A touch
    // event of the finger that drives the pointer is followed by its pointer event.
    void push(InputEvent event);
    // Engine, step 1 of the frame.
    void beginFrame();

    // --- this frame's snapshot ---
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    bool pointerWentDown() const { return pointerDown_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerWentUp() const { return pointerUp_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    bool keyPressed(Key key) const;
    bool padPressed(PadButton button) const;
    // The window lost the player's focus this frame.
    bool focusLost() const { return focusLost_; }
    const std::string& typedText() const { return typed_; }
    // A key has been pressed since the game started: there is a keyboard to name.
    bool keyboardUsed() const { return keyboardUsed_; }

    // Set by the UI each frame: the primary pointer presses on an interactive widget (held
    // down over it, or let go this frame). A pointer that only rests there is over nothing.
    bool pointerOverUi() const { return pointerOverUi_; }
    void setPointerOverUi(bool over) { pointerOverUi_ = over; }

    // The screen the positions are measured on (720 x 1280 headless).
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 s) { screenSize_ = s; }

    // At most one tap; null removes it. The tap must outlive its use.
    void setTap(InputTap* tap) { tap_ = tap; }
    // Tells the tap of an action on the game that is not input (see InputTap).
    void outsideAction(const std::string& line) {
        if (tap_) tap_->outsideAction(line);
    }

private:
    // The pointer event that follows a touch event of the finger that drives the pointer.
    std::optional<InputEvent> pointerFor(const InputEvent& touch);

    std::vector<InputEvent> queued_;
    std::vector<int> fingersDown_;   // touch ids pushed down and not yet up
    std::map<int, bool> beganAsPointer_;   // by touch id: whether its last press drove the pointer
    int pointerFinger_ = -1;         // the touch id that drives the pointer, or -1
    std::vector<Touch> touches_;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    Vec2 pointerPosition_;
    std::vector<Key> keys_;
    std::vector<PadButton> pads_;
    bool focusLost_ = false;
    InputTap* tap_ = nullptr;
    std::string typed_;
    bool pointerOverUi_ = false;
    bool keyboardUsed_ = false;
    Vec2 screenSize_{720, 1280};
};

}  // namespace rollway
