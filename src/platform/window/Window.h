#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, and the translation
// of its events into the engine's input events.
//
// Input as the game sees it (Input.h): positions are drawable pixels with (0, 0) at the
// bottom left (SDL's y is flipped, and window points are scaled to drawable pixels on
// high-density screens); the logical screen is the drawable area.
//   - A mouse gives pointer events only (left button: PointerDown/PointerUp; motion:
//     PointerMove, one per pump at the latest position).
//   - A finger gives touch events (TouchBegan/TouchMoved/TouchEnded, touch ids 0, 1, 2, ...
//     in order of arrival, reused once free); the input turns the first finger into the
//     primary pointer as well (Input.h). SDL's own touch-to-mouse events are switched off
//     and ignored, so a finger swipe produces each pointer event exactly once.
//   - Keys: A, D, W, S, arrows, space, escape (and the Android back key), enter, backspace;
//     a held key does not repeat, except backspace while text input is on.
//   - Typed text (UTF-8) arrives as Text events while text input is on (setTextInput).
// Main thread only.

#include <memory>
#include <string>

#include "platform/math/Vec.h"

namespace rollway {

class Input;

struct WindowConfig {
    int width = 540;
    int height = 960;
    std::string title = "Rollway";
    bool vsync = true;        // asked for; vsync() says whether the driver gave it
    bool resizable = true;
};

class Window {
public:
    // A shown window with a current GL context, or null with `error` set (no display, no GL 3.3).
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads every pending event into `input`. False once the window has been closed.
    bool pumpEvents(Input& input);
    bool closed() const { return closed_; }

    // The drawing area in pixels (the logical screen of the UI and of input positions).
    Vec2 drawableSize() const;
    // Presents the drawn frame.
    void swap();
    bool vsync() const { return vsync_; }
    // Typed text on or off (an on-screen keyboard on touch devices; in a browser the page's
    // own text box, whose typing reaches the input without passing through here).
    void setTextInput(bool on);

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool closed_ = false;
    bool vsync_ = false;
};

}  // namespace rollway
