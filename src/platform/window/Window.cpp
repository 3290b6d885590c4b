#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/core/Log.h"
#include "platform/input/Gamepads.h"
#include "platform/input/Input.h"
#include "platform/window/WindowHost.h"
#include "platform/core/SystemLibraries.h"

namespace rollway {

namespace {
// Declared ahead for open(); the definition below is in the same unnamed namespace, reopened.
bool onADisplay(int x, int y, int w, int h);
}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Uint32 subsystems = 0;     // SDL subsystems this window started
    bool letterbox = true;
    std::unique_ptr<Gamepads> gamepads;
    WindowPlace windowed;      // the place to come back to from fullscreen
    // Starts false to match the SDL_StopTextInput() at the end of open(); setTextInput() calls SDL
    // only when this changes.
    bool textInput = false;
    // Finger ids of SDL to the small touch ids of the game; -1 = free slot.
    std::array<SDL_FingerID, 10> fingers;
    bool movePending = false;  // mouse motion not yet queued
    Vec2 movePosition;

    bool gamepadsAsked = false;   // opened after the first frame is shown

    Impl() { fingers.fill(-1); }
    // SDL's controller start-up (udev, the pads' mappings) costs milliseconds that the first
    // frame does not wait for. Without gamepad support the game still plays, by keys, mouse
    // and touch.
    void openGamepads() {
        gamepadsAsked = false;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            std::fprintf(stderr, "rollway: gamepads cannot be read: %s\n", SDL_GetError());
            return;
        }
        subsystems |= SDL_INIT_GAMECONTROLLER;
        gamepads = std::make_unique<Gamepads>();
    }
    int touchId(SDL_FingerID f, bool claim) {
        for (int i = 0; i < int(fingers.size()); ++i)
            if (fingers[i] == f) return i;
        if (!claim) return -1;
        for (int i = 0; i < int(fingers.size()); ++i)
            if (fingers[i] == -1) { fingers[i] = f; return i; }
        return -1;
    }
};

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
    // The hints must precede the video subsystem: fingers make touches (and our own pointer
    // events), never SDL's synthetic mouse events; the mouse never makes touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A pad's buttons are read while the window is in the background too, like the keys of
    // a focused one: the game pauses when it loses focus, and the pad's Start resumes it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Uint32 subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(subsystems) != 0) {
        error = std::string("window: cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    askForGlContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (config.place && onADisplay(config.place->x, config.place->y, config.width, config.height)) {
        x = config.place->x;
        y = config.place->y;
    }
    SDL_Window* w = SDL_CreateWindow(config.title.c_str(), x, y, config.width, config.height, flags);
    if (!w) {
        error = std::string("window: cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(subsystems);
        return nullptr;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl) {
        error = std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(subsystems);
        return nullptr;
    }
    keepSystemLibrariesLoaded();
    std::unique_ptr<Window> out(new Window());
    out->impl_ = std::make_unique<Impl>();
    out->impl_->window = w;
    out->impl_->context = gl;
    out->impl_->subsystems = subsystems;
    out->impl_->letterbox = config.letterbox;
    out->impl_->gamepadsAsked = config.gamepads;
    out->impl_->windowed = out->place();
    if (config.place && config.place->fullscreen) out->setFullscreen(true);
    out->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!out->vsync_) SDL_GL_SetSwapInterval(0);
    SDL_StopTextInput();  // SDL starts with text input on; the UI turns it on for a focused field
    return out;
}

// Gamepads go while their subsystem still runs, the context goes before its window, and the
// subsystems stop last because the calls above depend on them.
Window::~Window() {
    if (!impl_) return;
    impl_->gamepads.reset();
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(impl_->subsystems);
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {float(w), float(h)};
}

ScreenMapping Window::mapping() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return mapScreen({float(w), float(h)}, drawableSize(), impl_->letterbox);
}

ScreenArea Window::gameArea() const { return mapping().area; }

bool Window::fullscreen() const {
    // The desktop flag is two bits, one of them shared with SDL_WINDOW_FULLSCREEN, so the whole
    // mask is compared; a plain nonzero test would accept the other fullscreen mode too.
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// The windowed place is taken before the switch, because afterwards SDL reports the fullscreen
// size. If the switch fails, the window's size and position are not touched.
void Window::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) impl_->windowed = place();   // the window to come back to
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "rollway: fullscreen cannot be switched %s: %s\n", on ? "on" : "off", SDL_GetError());
        return;
    }
    if (!on) {
        // Some desktops forget the size and place a window had before fullscreen.
        SDL_SetWindowSize(impl_->window, impl_->windowed.width, impl_->windowed.height);
        SDL_SetWindowPosition(impl_->window, impl_->windowed.x, impl_->windowed.y);
    }
}

// While fullscreen, the answer is the stored place with the flag set on a copy, so the stored one
// is left unchanged.
WindowPlace Window::place() const {
    if (fullscreen()) {
        WindowPlace p = impl_->windowed;
        p.fullscreen = true;
        return p;
    }
    WindowPlace p;
    SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
    SDL_GetWindowSize(impl_->window, &p.width, &p.height);
    return p;
}

std::vector<std::string> Window::gamepads() const {
    return impl_->gamepads ? impl_->gamepads->connected() : std::vector<std::string>{};
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
    if (impl_->gamepadsAsked) impl_->openGamepads();
}

void Window::setTextInput(bool on) {
    if (on == impl_->textInput) return;
    impl_->textInput = on;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
    showScreenKeyboard(on);
}

namespace {

// Whether a window there would show at least a good part of itself on a connected display.
bool onADisplay(int x, int y, int w, int h) {
    // At least 100 by 100 points must show on one single display, or the full side where the
    // window is smaller than that. For a 540 by 960 window at y = 0 on a 1920 by 1080 display at
    // the origin, x = 1800 leaves 120 points in view and passes, while x = 1850 leaves 70 and
    // fails.
    SDL_Rect window{x, y, w, h};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect display, seen;
        if (SDL_GetDisplayBounds(i, &display) == 0 && SDL_IntersectRect(&window, &display, &seen) &&
            seen.w >= std::min(w, 100) && seen.h >= std::min(h, 100))
            return true;
    }
    return false;
}

// Goes by keycodes, which follow the keyboard layout and not the physical position of a key. Keys
// not listed give nullopt, and pumpEvents() drops them.
std::optional<Key> keyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_a: return Key::A;
    case SDLK_d: return Key::D;
    case SDLK_w: return Key::W;
    case SDLK_s: return Key::S;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    default: return std::nullopt;
    }
}

}  // namespace

bool Window::pumpEvents(Input& input) {
    Impl& m = *impl_;
    // Measured again after a resize or a switch to or from fullscreen within this pump.
    ScreenMapping map = mapping();
    auto measure = [&] { map = mapping(); };
    auto fromWindow = [&](int x, int y) { return map.fromPoints({float(x), float(y)}); };
    auto fromTouch = [&](float x, float y) { return map.fromFraction({x, y}); };
    auto flushMove = [&] {
        if (m.movePending) input.push(InputEvent(InputEvent::Kind::PointerMove, m.movePosition));
        m.movePending = false;
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            // A page hidden (a phone's other app, another tab) pauses the game as a lost focus does.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                flushMove();
                input.push(InputEvent(InputEvent::Kind::FocusLost));
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) measure();
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            m.movePending = true;
            m.movePosition = fromWindow(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            flushMove();
            input.push(InputEvent(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp,
                                  fromWindow(e.button.x, e.button.y)));
            break;
        case SDL_FINGERDOWN: {
            int id = m.touchId(e.tfinger.fingerId, true);
            if (id < 0) break;  // more fingers than slots
            flushMove();        // the mouse's last place comes before the finger's
            input.push(InputEvent(InputEvent::Kind::TouchBegan, fromTouch(e.tfinger.x, e.tfinger.y), id));
            break;
        }
        case SDL_FINGERMOTION: {
            int id = m.touchId(e.tfinger.fingerId, false);
            if (id < 0) break;
            input.push(InputEvent(InputEvent::Kind::TouchMoved, fromTouch(e.tfinger.x, e.tfinger.y), id));
            break;
        }
        case SDL_FINGERUP: {
            int id = m.touchId(e.tfinger.fingerId, false);
            if (id < 0) break;
            input.push(InputEvent(InputEvent::Kind::TouchEnded, fromTouch(e.tfinger.x, e.tfinger.y), id));
            m.fingers[std::size_t(id)] = -1;
            break;
        }
        case SDL_KEYDOWN: {
            SDL_Keycode sym = e.key.keysym.sym;
            bool altEnter = (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
            if (sym == SDLK_F11 || altEnter) {
                if (!e.key.repeat) {
                    setFullscreen(!fullscreen());
                    measure();
                }
                break;
            }
            auto key = keyOf(sym);
            if (!key) break;
            if (e.key.repeat && !(m.textInput && *key == Key::Backspace)) break;
            InputEvent k(InputEvent::Kind::KeyDown);
            k.key = *key;
            input.push(k);
            break;
        }
        case SDL_TEXTINPUT: {
            if (!m.textInput) break;
            InputEvent t(InputEvent::Kind::Text);
            t.text = e.text.text;
            input.push(t);
            break;
        }
        default:
            if (m.gamepads) m.gamepads->handle(e, input);
            break;
        }
    }
    flushMove();
    return !closed_;
}

}  // namespace rollway
