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
    int run(const Script& script, std::string& failure);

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
};

}  // namespace rollway
