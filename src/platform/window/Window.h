#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, and the translation
// of its events into the engine's input events.
//
// Input as the game sees it (Input.h): positions are drawable pixels with (0, 0) at the
// bottom left of the game's area (SDL's y is flipped, and window points are scaled to
// drawable pixels on high-density screens, so the game draws at the screen's own
// resolution); the logical screen is the game's area: the whole drawable area, or with
// `letterbox` its largest centred portrait part (ScreenArea.h), whatever shape the window
// is resized to.
//   - A mouse gives pointer events only (left button: PointerDown/PointerUp; motion:
//     PointerMove, one per pump at the latest position).
//   - A finger gives touch events (TouchBegan/TouchMoved/TouchEnded, touch ids 0, 1, 2, ...
//     in order of arrival, reused once free); the input turns the first finger into the
//     primary pointer as well (Input.h). SDL's own touch-to-mouse events are switched off
//     and ignored, so a finger swipe produces each pointer event exactly once.
//   - Keys: A, D, W, S, arrows, space, escape (and the Android back key), enter, backspace;
//     a held key does not repeat, except backspace while text input is on.
//   - Typed text (UTF-8) arrives as Text events while text input is on (setTextInput).
//   - Gamepads (Gamepads.h): plugged in and out at any time; their presses become PadDown.
//   - Losing the player's focus gives a FocusLost event.
// The window keeps two desktop habits to itself: F11 and Alt+Enter switch fullscreen (the
// desktop's size, no mode change) on and off; the game never sees those keys.
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/window/ScreenArea.h"
#include "platform/window/ScreenMapping.h"
#include "platform/window/WindowPlace.h"

namespace rollway {

class Input;

struct WindowConfig {
    int width = 540;
    int height = 960;
    std::string title = "Rollway";
    bool vsync = true;        // asked for; vsync() says whether the driver gave it
    bool resizable = true;
    bool letterbox = true;    // the game keeps its portrait shape (false: it fills the window)
    bool gamepads = true;     // open gamepads (once the first frame is shown) and read them
    // Where the last window was: its corner (when on a connected display) and fullscreen.
    // The size is width and height above.
    std::optional<WindowPlace> place = std::nullopt;   // "= ...": configs listed without it stay warning-free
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

    // The drawing area in pixels.
    Vec2 drawableSize() const;
    // The game's area within it: the logical screen of the UI and of input positions.
    ScreenArea gameArea() const;
    // From the window's points to the game's area: what pumpEvents gives the input.
    ScreenMapping mapping() const;
    // Presents the drawn frame; after the first, opens the gamepads (WindowConfig::gamepads).
    void swap();
    bool vsync() const { return vsync_; }
    // Typed text on or off (an on-screen keyboard on touch devices; in a browser the page's
    // own text box, whose typing reaches the input without passing through here).
    void setTextInput(bool on);

    // Fullscreen at the desktop's size, or back to the window it was.
    void setFullscreen(bool on);
    bool fullscreen() const;
    // Where the window is now, with its windowed size (also while fullscreen).
    WindowPlace place() const;
    // The gamepads open now, by name.
    std::vector<std::string> gamepads() const;

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool closed_ = false;
    bool vsync_ = false;
};

}  // namespace rollway
