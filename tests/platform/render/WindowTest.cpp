// The desktop window (under Xvfb): what a mouse, a finger and the keyboard become in the
// game's input, the frame pacing without vsync, and a clean exit when the window closes.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstring>

#include "../ui/UiTestKit.h"
#include "Headful.h"
#include "app/WindowedRun.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ClassInfo.h"
#include "platform/ui/Button.h"
#include "platform/window/Window.h"

using namespace rollway;
using testkit::Stage;

// Quits the game after a number of frames, or closes the window like a player would.
class renderTestQuitter : public Behaviour {
    ROLLWAY_BEHAVIOUR(renderTestQuitter)
public:
    int frames = 0, quitAfter = 10;
    bool closeWindow = false;
    void frame() override {
        if (++frames < quitAfter) return;
        if (closeWindow) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        } else {
            engine().requestQuit();
        }
    }
    static void describe(Describe<renderTestQuitter>&) {}
};
ROLLWAY_REGISTER(renderTestQuitter)

namespace {

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.windowID = 0;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST(GameWindow, MouseFingersAndKeysBecomeTheGamesInput) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    Stage s({540, 960});
    std::string error;
    auto window = Window::open({540, 960, "Rollway input test", false, true}, error);
    ASSERT_TRUE(window) << error;
    Input& in = s.engine->input();
    ASSERT_EQ(window->drawableSize(), (Vec2{540, 960}));
    for (int i = 0; i < 10; ++i) {   // the display's own first events (the pointer entering)
        SDL_Delay(10);
        window->pumpEvents(in);
        in.beginFrame();
    }

    // The mouse: pointer events only, y from the bottom.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 60));
    window->pumpEvents(in);
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_EQ(in.pointerPosition(), (Vec2{100, 900}));
    EXPECT_EQ(in.touchCount(), 0);
    push(mouseButton(SDL_MOUSEBUTTONUP, 110, 60));
    window->pumpEvents(in);
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentUp());

    // One finger: a touch with id 0 and the primary pointer at the same place.
    push(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));   // SDL's own copy: ignored
    window->pumpEvents(in);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].id, 0);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[0].position, (Vec2{270, 720}));
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_EQ(in.pointerPosition(), (Vec2{270, 720}));
    // A second finger is a second touch; it does not move the pointer.
    push(finger(SDL_FINGERDOWN, 91, 0.1f, 0.5f));
    push(finger(SDL_FINGERMOTION, 77, 0.75f, 0.25f));
    window->pumpEvents(in);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[1].id, 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_FALSE(in.pointerWentDown());
    EXPECT_EQ(in.pointerPosition(), (Vec2{405, 720}));
    push(finger(SDL_FINGERUP, 77, 0.8f, 0.25f));
    window->pumpEvents(in);
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentUp());
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.pointerPosition(), (Vec2{432, 720}));

    // Keys: pressed once, a held key does not repeat.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_d;
    push(key);
    key.key.repeat = 1;
    push(key);
    window->pumpEvents(in);
    in.beginFrame();
    EXPECT_TRUE(in.keyPressed(Key::D));
    window->pumpEvents(in);
    in.beginFrame();
    EXPECT_FALSE(in.keyPressed(Key::D));

    // Typed text arrives only while text input is on.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "é");
    push(text);
    window->pumpEvents(in);
    in.beginFrame();
    EXPECT_EQ(in.typedText(), "");
    window->setTextInput(true);
    push(text);
    window->pumpEvents(in);
    in.beginFrame();
    EXPECT_EQ(in.typedText(), "é");
}

TEST(GameWindow, WithoutVsyncTheTargetFrameRateIsHonoured) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    setenv("ROLLWAY_VSYNC", "0", 1);
    Stage s({540, 960});
    auto& q = s.engine->createObject("Quitter")->add<renderTestQuitter>();
    q.quitAfter = 16;
    s.engine->time().targetFrameRate = 30;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runWindowed(*s.engine, {360, 640, "", 0}), 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    unsetenv("ROLLWAY_VSYNC");
    EXPECT_EQ(q.frames, 16);
    EXPECT_GT(seconds, 15 / 30.0 * 0.9);   // 15 paced gaps at 30 frames a second
    EXPECT_LT(seconds, 15 / 30.0 * 4);    // generous: the machine may be busy
}

TEST(GameWindow, ClosingTheWindowEndsTheRunCleanly) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    Stage s({540, 960});
    auto& q = s.engine->createObject("Closer")->add<renderTestQuitter>();
    q.quitAfter = 3;
    q.closeWindow = true;
    EXPECT_EQ(runWindowed(*s.engine, {540, 960, "", 0}), 0);
    EXPECT_EQ(q.frames, 3);
    EXPECT_FALSE(s.engine->quitRequested());
}

// Counts the presses of the test buttons.
class renderTestPresses : public Behaviour {
    ROLLWAY_BEHAVIOUR(renderTestPresses)
public:
    int presses = 0;
    void press() { ++presses; }
    static void describe(Describe<renderTestPresses>& d) { d.method("press", &renderTestPresses::press); }
};
ROLLWAY_REGISTER(renderTestPresses)

TEST(GameWindow, AMouseClickAndAFingerTapPressTheButtonUnderThem) {
    ROLLWAY_RUN_ON_A_DISPLAY();
    Stage s({540, 960});
    auto& presses = s.engine->createObject("Counter")->add<renderTestPresses>();
    ObjectRef canvas = s.canvas();
    // A button in the lower right quarter of the screen.
    ObjectRef o = s.widget(canvas, "Play", {0.75f, 0.25f}, {0.75f, 0.25f}, {0, 0}, {200, 100});
    Binding b;
    b.call = "renderTestPresses.press";
    o->add<Button>().onClick.push_back(b);
    std::string error;
    auto window = Window::open({540, 960, "Rollway click test", false, true}, error);
    ASSERT_TRUE(window) << error;
    Window& w = *window;
    s.engine->addSystem(std::make_unique<Renderer>(*s.engine, std::move(window)));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Delay(5);
            w.pumpEvents(s.engine->input());
            s.engine->input().setScreenSize(w.drawableSize());
            s.frame();
        }
    };
    frames(10);
    // SDL's window coordinates count y from the top: the button's centre is at (405, 720).
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 405, 720));
    frames(1);
    push(mouseButton(SDL_MOUSEBUTTONUP, 405, 720));
    frames(1);
    EXPECT_EQ(presses.presses, 1);
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));   // elsewhere
    frames(1);
    push(mouseButton(SDL_MOUSEBUTTONUP, 100, 100));
    frames(1);
    EXPECT_EQ(presses.presses, 1);
    push(finger(SDL_FINGERDOWN, 5, 0.75f, 0.75f));
    frames(1);
    push(finger(SDL_FINGERUP, 5, 0.75f, 0.75f));
    frames(1);
    EXPECT_EQ(presses.presses, 2);
}
