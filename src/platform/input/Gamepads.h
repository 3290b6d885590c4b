#pragma once
// The connected gamepads, through SDL's game controller API: opened when they are plugged
// in (or found at start-up), closed when they are pulled, and their presses turned into the
// game's input (Input.h): the d-pad's sides, the south and east buttons and Start. The left
// stick pushed past half way to a side is one press of that side; it must come back near
// the middle before it presses again, so one push changes one lane. Any number of pads may
// be connected; they all play.
//
// The window owns one and hands it every SDL event. Main thread only.

#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace rollway {

class Input;

class Gamepads {
public:
    Gamepads();
    ~Gamepads();   // closes the pads it opened
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Takes a controller event (plugged in, pulled out, button, stick); false for any other.
    bool handle(const SDL_Event& event, Input& input);

    // The names of the pads open now, in the order they were plugged in.
    std::vector<std::string> connected() const;

    // How far a stick must lean (of its full travel) to press, and how near the middle it
    // must come back before the next press.
    static constexpr float pressAt = 0.5f;
    static constexpr float releaseAt = 0.3f;

private:
    struct Pad;
    std::vector<std::unique_ptr<Pad>> pads_;
};

}  // namespace rollway
