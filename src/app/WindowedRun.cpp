/*
 * Turns the window options into window settings, then drives the engine frame by frame in that
 * window. The window is handed to a Renderer that the engine holds, while the loops go on using it
 * through a reference. Picture runs take fixed steps of 1/60 s, optionally after a script, and
 * check that each requested capture was written. Play and replay share a second loop, which takes
 * its step from the clock or the recording and sleeps where vsync does not set the pace. In both
 * loops events are pumped and the screen size is set before the engine runs the frame.
 */
#include "app/WindowedRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/core/QuitSignals.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiPainter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlace.h"

namespace rollway {

WindowConfig gameWindowConfig(const WindowOptions& options, const std::filesystem::path& dataDir, bool replaying) {
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    // ROLLWAY_VSYNC=0 switches vsync off (to watch the frame pacing).
    const char* vsync = std::getenv("ROLLWAY_VSYNC");
    const bool fixedFrames = !options.screenshot.empty() || !options.dumpFrames.empty();
    // Vsync is on unless the variable is exactly "0", and off for picture runs whatever the
    // variable says, so they do not wait for the display.
    config.vsync = !(vsync && std::string(vsync) == "0") && !fixedFrames;
    const bool keepPlace = !fixedFrames && !replaying;
    // The 3D pictures without the interface fill their window; the game keeps its shape.
    config.letterbox = !options.withoutUi;
    // Gamepads are enabled only for real play, the same condition as keeping the window's place.
    config.gamepads = keepPlace;
    if (keepPlace) {
        config.place = WindowPlace::load(dataDir);
        // A kept place of 600 by 1000 replaces the default 540 by 960. With a size given on
        // purpose the asked size stays, but the kept place is still passed on.
        if (config.place && !options.sizeGiven) {
            config.width = config.place->width;
            config.height = config.place->height;
        }
    }
    return config;
}

int runWindowed(Engine& engine, const WindowOptions& options) {
    const WindowConfig config = gameWindowConfig(options, engine.config().dataDir, options.replay != nullptr);
    std::string error;
    UiPainter::bakeFontsAhead();   // on a worker thread while the window opens
    auto window = Window::open(config, error);
    if (!window) {
        std::cerr << "rollway: " << error << "\n";
        return 1;
    }
    return runWindowed(engine, options, std::move(window));
}

int runWindowed(Engine& engine, const WindowOptions& options, std::unique_ptr<Window> window) {
    const bool fixedFrames = !options.screenshot.empty() || !options.dumpFrames.empty();
    const bool keepPlace = !fixedFrames && !options.replay;
    const std::filesystem::path& dataDir = engine.config().dataDir;
    // Taken before the move below, which leaves the pointer empty. The reference relies on the
    // renderer keeping the window alive for the whole run.
    Window& w = *window;
    Renderer& renderer = engine.addSystem(std::make_unique<Renderer>(engine, std::move(window)));
    Input& input = engine.input();

    if (fixedFrames) {
        // A count of zero or less still draws one frame, so that there is a picture to write.
        int frames = std::max(1, options.frames);
        std::error_code made;
        // The error code decides, not the return value: create_directories also returns false when
        // the folder is already there.
        if (!options.dumpFrames.empty() && (std::filesystem::create_directories(options.dumpFrames, made), made)) {
            std::cerr << "rollway: the folder " << options.dumpFrames << " cannot be made: " << made.message() << "\n";
            return 1;
        }
        if (options.script) {
            // The script drives the frames up to the picture, in window pixels.
            w.pumpEvents(input);
            // The script's first command may already place input on the screen, so the size must
            // be set before the runner starts.
            input.setScreenSize(w.gameArea().size);
            ScriptRunner runner(engine, 1.0f / 60.0f);
            std::string failure;
            if (runner.run(*options.script, failure) != 0) {
                std::cerr << "rollway: " << failure << "\n";
                return 1;
            }
            // After a script the screenshot is the very next frame; a dump keeps its full count.
            if (options.dumpFrames.empty()) frames = 1;
        }
        for (int i = 0; i < frames; ++i) {
            if (!w.pumpEvents(input) || quitSignal()) return 0;
            input.setScreenSize(w.gameArea().size);
            if (!options.dumpFrames.empty()) {
                char name[32];
                // Numbered from 1 and padded to four digits, so the first file is frame-0001.png
                // and names sort in order up to frame 9999.
                std::snprintf(name, sizeof name, "frame-%04d.png", i + 1);
                // The capture has to be requested before runFrame, since it applies to the next
                // frame drawn.
                renderer.captureNextFrame((std::filesystem::path(options.dumpFrames) / name).string());
            } else if (i == frames - 1) {
                renderer.captureNextFrame(options.screenshot);
            }
            // A screenshot run keeps the interface active until its last frame, so the game plays
            // as usual up to then. A dump repeats this for every frame, which also catches
            // canvases created since the one before.
            if (options.withoutUi && (i == frames - 1 || !options.dumpFrames.empty()))
                for (Canvas* canvas : engine.each<Canvas>()) canvas->gameObject().setActive(false);
            engine.runFrame(1.0f / 60.0f);
            if (engine.quitRequested()) break;
            // Checked after each frame, so a dump stops at the first file that fails.
            if (!options.dumpFrames.empty() && !renderer.captureWritten()) {
                std::cerr << "rollway: frame " << i + 1 << " was not written into " << options.dumpFrames << "\n";
                return 1;
            }
        }
        if (!renderer.captureWritten()) {
            std::cerr << "rollway: the screenshot " << options.screenshot << " was not written\n";
            return 1;
        }
        return 0;
    }

    // However the run ends, the window's place is kept for the next launch.
    struct KeepPlace {
        Window& window;
        const std::filesystem::path& dir;
        bool keep;
        // Being a destructor, this covers every way out of the play loop, the failed scene load
        // included. The engine belongs to the caller, so the window and folder referred to here
        // are still there when it runs.
        ~KeepPlace() {
            if (keep) window.place().save(dir);
        }
    } keeper{w, dataDir, keepPlace && !dataDir.empty()};

    using Clock = std::chrono::steady_clock;
    // Set one sixtieth of a second back, so that the first frame gets a normal step of about
    // 0.0167 s and not one near zero.
    auto last = Clock::now() - std::chrono::microseconds(16667);
    auto due = Clock::now();
    ReplayPlayer* replay = options.replay;
    while (w.pumpEvents(input) && !quitSignal()) {
        input.setScreenSize(w.gameArea().size);
        if (replay && replay->finished()) break;
        auto now = Clock::now();
        // The cap keeps a stall from becoming one huge step: after a 2 s pause the game advances
        // by 0.1 s. A replay takes the recorded time uncapped.
        float dt = replay ? replay->nextFrameTime() : std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        engine.runFrame(dt);
        if (engine.quitRequested()) break;
        if (!engine.lastLoadError().empty()) {
            // A scene that cannot be built: say so and stop rather than hang behind a
            // loading panel. The store is flushed as the engine goes.
            std::cerr << "rollway: " << engine.lastLoadError() << "\n";
            return 1;
        }
        if (replay) {
            // At the recorded pace, whatever the display's.
            due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
            auto after = Clock::now();
            // A lag of up to 100 ms is caught up by not sleeping; beyond that the schedule
            // restarts from now.
            if (due < after - std::chrono::milliseconds(100)) due = after;
            std::this_thread::sleep_until(due);
        } else if (!w.vsync()) {
            int fps = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : 60;
            // Adding to the previous due time, not to the current one, keeps small oversleeps from
            // piling up. At 60 frames a second each step is 16,666,666 ns.
            due += std::chrono::nanoseconds(1'000'000'000LL / fps);
            auto after = Clock::now();
            if (due < after - std::chrono::milliseconds(100)) due = after;  // fell behind: do not race to catch up
            std::this_thread::sleep_until(due);
        }
    }
    return 0;
}

}  // namespace rollway
