#pragma once
// Runs the game in a desktop window: opens it, adds the renderer, and runs frames in real
// time until the window closes or the game quits. With a screenshot path it instead draws
// `frames` frames and writes the last one to a PNG.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/window/Window.h"

namespace rollway {

class Engine;
class ReplayPlayer;
struct Script;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string screenshot;   // PNG path; empty = play
    int frames = 120;         // frames to draw before the screenshot
    bool withoutUi = false;   // the screenshot (or every dumped frame) leaves the interface out
    std::string dumpFrames = {};   // a folder: like a screenshot run, but every frame is written there
    const Script* script = nullptr;   // screenshot: played in the window first (presses, frames)
    bool sizeGiven = false;           // play: this size rather than the one kept from last time
    ReplayPlayer* replay = nullptr;   // play a recording instead of the player's input
};

// The exit status: 0 when the window closed, the game quit or the screenshot was written;
// 1 when no window could be opened or the screenshot could not be written.
//
// The engine must have been made with config.headless = false and have its first scene
// loaded. Each frame: the window's events go into engine.input() (see Window.h for what a
// mouse, a finger and the keyboard produce), the input's screen size is set to the window's
// drawable size, then engine.runFrame(dt) runs and the renderer draws and presents in its
// endFrame. dt is the real time since the previous frame (at most 0.1 s); in screenshot mode
// every frame is 1/60 s so the picture repeats. With a script, the screenshot is the frame
// after the script's end instead (the script's checks apply; a failed one is exit status 1).
// With dumpFrames, the `frames` frames of 1/60 s (after the script, if any) are each written
// as frame-NNNN.png in that folder (made if missing): what a player sees, frame by frame.
// Without vsync, frames are paced to engine.time().targetFrameRate (60 when it is -1 or 0).
//
// Playing, the window opens where the last one was left (WindowPlace.h, in the engine's
// data folder; `sizeGiven` keeps the asked size), and its place is kept again when the run
// ends. With `replay`, the recorded frames play at their recorded pace, the player's input
// is not read (F11 and closing the window still work), and the run ends with the last one.
int runWindowed(Engine& engine, const WindowOptions& options);

// The same in two steps, so that the engine can be set up on another thread while the main
// thread opens the window and its GL context: the window's settings for `options` (reading
// the place kept in `dataDir` when playing, not `replaying`; main thread), then the run in a
// window opened with them (Window::open, main thread).
WindowConfig gameWindowConfig(const WindowOptions& options, const std::filesystem::path& dataDir, bool replaying);
int runWindowed(Engine& engine, const WindowOptions& options, std::unique_ptr<Window> window);

}  // namespace rollway
