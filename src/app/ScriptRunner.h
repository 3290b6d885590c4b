#pragma once
// Plays a headless script against a running engine: input, frames and checks.

#include <string>

#include "app/Script.h"

namespace rollway {

class Engine;

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, float frameTime) : engine_(engine), frameTime_(frameTime) {}

    // 0 when the script ran to its end; 1 at the first failed check (message in `failure`).
    // Each command that acts on the game other than through its input (see below) is told
    // to the input (Input::outsideAction), so that a recording keeps it.
    int run(const Script& script, std::string& failure);

    // Commands that act on the game other than through its input, running no frames: all
    // but the input, the frames, the checks and "network" (which a recording reads itself).
    static bool outsideOfInput(const std::string& verb);
    // A replay takes such a command again inside a frame: a command that would run frames
    // then fails instead.
    void refuseFrames() { refuseFrames_ = true; }

    // The value of an inspector expression as the script prints it; nullopt if it cannot be read.
    std::optional<std::string> evaluate(const std::string& expr, std::string& why) const;

private:
    bool frame();
    bool frames(long n);
    bool execute(const ScriptCommand& c, std::string& failure);
    bool compare(const ScriptCommand& c, std::string& failure) const;

    Engine& engine_;
    float frameTime_;
    std::size_t logStart_ = 0;
    bool refuseFrames_ = false;
};

}  // namespace rollway
