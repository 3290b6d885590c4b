// The desktop's habits in a real window (under Xvfb), on the shipped scenes: F11 and
// Alt+Enter switch fullscreen and the game keeps its portrait shape in it; Escape pauses and
// resumes a run; the run pauses when the window loses focus and stays so; a gamepad plugged
// in while the game runs taps to start and changes one lane per push of its d-pad or stick,
// pauses with Start, rumbles for a vibration, and can be pulled and plugged in again. Every
// input here is an SDL event, as the desktop would deliver it.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "app/GameSetup.h"
#include "audio/AudioManager.h"
#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Headful.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"
#include "support/TestWorld.h"
#include "tyre/Tyre3.h"

namespace rollway::test {
namespace {

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.state = SDL_PRESSED;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    return e;
}

// A gamepad that exists only in SDL, plugged in and pulled by the test.
class VirtualPad {
public:
    VirtualPad() { plugIn(); }
    ~VirtualPad() { pull(); }
    void plugIn() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;     // every axis and button, in SDL's order
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        d.name = "Rollway test pad";
        d.userdata = this;
        d.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->rumbles.push_back({low, high});
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_TRUE(joystick_) << SDL_GetError();
    }
    void pull() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down); }
    void stick(Sint16 x) { SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x); }
    std::vector<std::pair<Uint16, Uint16>> rumbles;

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// The real game in a real window, a frame at a time.
struct WindowedGame {
    TempDir data;
    std::unique_ptr<Engine> engine;
    Window* window = nullptr;

    explicit WindowedGame(int scene = 2) {
        Log::setEcho(false);
        EngineConfig c;
        c.assetDir = ROLLWAY_ASSET_DIR;
        c.dataDir = data.path();
        c.seed = 5;
        c.headless = false;
        c.scenes = gameScenes();
        engine = std::make_unique<Engine>(c);
        installGameSystems(*engine);
        std::string error;
        auto w = Window::open({540, 960, "Rollway habits test", false, true}, error);
        if (!w) {
            ADD_FAILURE() << error;
            return;
        }
        window = w.get();
        engine->addSystem(std::make_unique<Renderer>(*engine, std::move(w)));
        EXPECT_TRUE(engine->loadSceneNow(scene)) << engine->lastLoadError();
        frames(5);   // the display's own first events
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Delay(1);
            window->pumpEvents(engine->input());
            engine->input().setScreenSize(window->gameArea().size);
            engine->runFrame(1.0f / 60.0f);
        }
    }
    // Pad presses reach the game as SDL delivers them: a frame down, a frame up.
    void press(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.button(b, true);
        frames(1);
        pad.button(b, false);
        frames(1);
    }
    bool paused() const { return gameManager::Instance->isPaused; }
    float lane() const { return Tyre3::instance->leftRight_mover.position().x; }
    // Through the tutorial and the tap to start, with the mouse as a player would.
    void startRun() {
        clickHook("uiManager.tutorialDone");
        clickHook("uiManager.StartGame");
        ASSERT_TRUE(uiManager::Instance->can_start_game);
        frames(20);
    }
    void clickHook(const std::string& hook);
};

void WindowedGame::clickHook(const std::string& hook) {
    UiSystem& ui = *engine->system<UiSystem>();
    ui.layout();
    auto at = ui.clickPoint(hook);
    ASSERT_TRUE(at) << hook;
    // From the game's pixels (bottom left) back to the window's (top left).
    ScreenArea area = window->gameArea();
    int x = int(at->x + area.origin.x), y = int(window->drawableSize().y - (at->y + area.origin.y));
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
        frames(1);
    }
}

}  // namespace

TEST(WindowedHabits, F11AndAltEnterSwitchFullscreenAndTheGameKeepsItsShape) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    WindowedGame game(1);
    ASSERT_TRUE(game.window);
    Window& w = *game.window;
    ASSERT_FALSE(w.fullscreen());
    push(keyDown(SDLK_F11));
    game.frames(3);
    ASSERT_TRUE(w.fullscreen());
    // Xvfb's screen is 1280 x 1024: the portrait game sits in the middle with bars beside.
    EXPECT_EQ(w.drawableSize(), (Vec2{1280, 1024}));
    EXPECT_EQ(w.gameArea(), (ScreenArea{{352, 0}, {576, 1024}}));
    EXPECT_EQ(game.engine->input().screenSize(), (Vec2{576, 1024}));
    EXPECT_EQ(game.engine->system<Renderer>()->viewport(), w.gameArea());
    // The pointer is measured in the game's area: the window's middle is the game's middle.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 640;
    move.motion.y = 512;
    push(move);
    game.frames(1);
    EXPECT_EQ(game.engine->input().pointerPosition(), (Vec2{288, 512}));
    // While fullscreen the place kept is the window's, to come back to.
    WindowPlace place = w.place();
    EXPECT_TRUE(place.fullscreen);
    EXPECT_EQ(place.width, 540);
    EXPECT_EQ(place.height, 960);
    // Alt+Enter comes back to the window; the game sees neither key as its own.
    push(keyDown(SDLK_RETURN, KMOD_LALT));
    game.frames(3);
    EXPECT_FALSE(w.fullscreen());
    EXPECT_EQ(w.drawableSize(), (Vec2{540, 960}));
    EXPECT_EQ(game.engine->input().screenSize(), (Vec2{540, 960}));
    push(keyDown(SDLK_F11));
    game.window->pumpEvents(game.engine->input());
    game.engine->input().beginFrame();
    EXPECT_FALSE(game.engine->input().keyPressed(Key::Enter));
    EXPECT_TRUE(w.fullscreen());
    push(keyDown(SDLK_KP_ENTER, KMOD_RALT));
    game.frames(3);
    EXPECT_FALSE(w.fullscreen());
    EXPECT_FALSE(game.engine->input().keyPressed(Key::Enter));
}

TEST(WindowedHabits, AWindowResizedToAnyShapeKeepsThePortraitGameWithBarsAround) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    WindowedGame game(2);
    ASSERT_TRUE(game.window);
    Renderer& renderer = *game.engine->system<Renderer>();
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    const struct {
        int w, h;
        ScreenArea area;
        Vec2 bar;   // a pixel of a bar (bottom-left origin), or none
    } cases[] = {
        {1000, 700, {{303, 0}, {394, 700}}, {100, 350}},   // wide: bars left and right
        {400, 1000, {{0, 144}, {400, 711}}, {200, 60}},    // tall: bars above and below
        {720, 1280, {{0, 0}, {720, 1280}}, {-1, -1}},      // the game's own shape: no bars
    };
    for (const auto& c : cases) {
        SDL_SetWindowSize(sdl, c.w, c.h);
        game.frames(2);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ASSERT_EQ(game.window->drawableSize(), (Vec2{float(c.w), float(c.h)}));
        EXPECT_EQ(game.window->gameArea(), c.area);
        EXPECT_EQ(game.engine->input().screenSize(), c.area.size);
        // The UI is laid out on the game's area, at its scale.
        UiSystem& ui = *game.engine->system<UiSystem>();
        ui.layout();
        EXPECT_NEAR(ui.scale(), c.area.size.x / 720, 1e-3);
        renderer.captureNextFrame();
        game.frames(1);
        const FramePixels& picture = renderer.capturedFrame();
        ASSERT_EQ(picture.width, c.w);
        if (c.bar.x >= 0) {
            EXPECT_EQ(picture.at(int(c.bar.x), int(c.bar.y)), 0x000000u);
        }
        // The middle of the game's area is the game (the road), not a bar.
        Vec2 mid = c.area.origin + c.area.size * 0.5f;
        EXPECT_NE(picture.at(int(mid.x), int(mid.y)), 0x000000u);
    }
}

TEST(WindowedHabits, EscapePausesAndResumesARunAndLosingFocusPausesItUntilThePlayerIsBack) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    WindowedGame game;
    ASSERT_TRUE(game.window);
    game.startRun();
    ASSERT_FALSE(game.paused());
    push(keyDown(SDLK_ESCAPE));
    game.frames(1);
    EXPECT_TRUE(game.paused());
    EXPECT_TRUE(uiManager::Instance->pauseGamePanel.activeInHierarchy());
    push(keyDown(SDLK_ESCAPE));
    game.frames(1);
    EXPECT_TRUE(game.paused()) << "resuming counts 3-2-1 first";
    game.frames(185);
    EXPECT_FALSE(game.paused());
    EXPECT_TRUE(uiManager::Instance->inGamePanel.activeInHierarchy());

    std::int32_t score = gameManager::Instance->score;
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    game.frames(1);
    EXPECT_TRUE(game.paused());
    std::int32_t whenLeft = gameManager::Instance->score;
    EXPECT_GE(whenLeft, score);
    // Away for two seconds, and back: the run still waits for the player.
    game.frames(120);
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    game.frames(30);
    EXPECT_TRUE(game.paused());
    EXPECT_EQ(gameManager::Instance->score, whenLeft);
    push(keyDown(SDLK_ESCAPE));
    game.frames(215);
    EXPECT_FALSE(game.paused());
    EXPECT_GT(gameManager::Instance->score, whenLeft);
}

TEST(WindowedHabits, AGamepadPluggedInStartsTheRunChangesOneLaneAPushPausesRumblesAndComesBack) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    WindowedGame game;
    ASSERT_TRUE(game.window);
    ASSERT_TRUE(game.window->gamepads().empty());
    auto pad = std::make_unique<VirtualPad>();
    game.frames(2);
    ASSERT_EQ(game.window->gamepads(), std::vector<std::string>{"Rollway test pad"});

    // The south button dismisses the tutorial and taps to start.
    game.press(*pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game.engine->prefs().getInt("tutorialDone"), 1);
    game.press(*pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(uiManager::Instance->can_start_game);
    game.frames(20);
    ASSERT_EQ(game.lane(), 0);

    // The d-pad: one lane per press.
    game.press(*pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(game.lane(), -2);
    game.press(*pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(game.lane(), 0);
    // The stick: a push is one lane however long it is held; back to the middle, and again.
    pad->stick(30000);
    game.frames(10);
    EXPECT_EQ(game.lane(), 2);
    pad->stick(32767);
    game.frames(5);
    pad->stick(0);
    game.frames(2);
    pad->stick(-32768);
    game.frames(2);
    EXPECT_EQ(game.lane(), 0);
    pad->stick(-14000);   // eased off, but not back near the middle
    game.frames(2);
    pad->stick(-32768);
    game.frames(2);
    EXPECT_EQ(game.lane(), 0);
    pad->stick(0);
    game.frames(2);

    // Start pauses and resumes, after the count of 3-2-1.
    game.press(*pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(game.paused());
    game.press(*pad, SDL_CONTROLLER_BUTTON_START);
    game.frames(185);
    EXPECT_FALSE(game.paused());

    // A vibration, with the setting on, rumbles the pad rather than shaking the view; with
    // it off, nothing.
    Device& device = Device::of(*game.engine);
    AudioManager& audio = *AudioManager::Instance.get();
    ASSERT_TRUE(audio.isVibrationToggleOn);
    audio.vibrate();
    ASSERT_EQ(pad->rumbles.size(), 1u);
    EXPECT_GT(pad->rumbles[0].first, 0);
    EXPECT_FALSE(device.vibration().shaking());
    audio.isVibrationToggleOn = false;
    audio.vibrate();
    EXPECT_EQ(pad->rumbles.size(), 1u);
    audio.isVibrationToggleOn = true;

    // Pulled out: gone, and the keyboard still plays; plugged in again: it plays again.
    pad.reset();
    game.frames(2);
    EXPECT_TRUE(game.window->gamepads().empty());
    device.vibrate();
    EXPECT_TRUE(device.vibration().shaking());
    pad = std::make_unique<VirtualPad>();
    game.frames(2);
    ASSERT_EQ(game.window->gamepads().size(), 1u);
    game.press(*pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(game.lane(), -2);
}

}  // namespace rollway::test
