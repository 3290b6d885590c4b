/*
 * Drives the engine frame by frame without a window and turns the outcome into an exit status. A
 * script, when given, decides how long the run lasts and the frame count is ignored; a replay
 * takes each frame's time from its player instead of the options. Errors go to standard error.
 */
#include "app/Headless.h"

#include <iostream>

#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/core/QuitSignals.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/scene/Engine.h"

namespace rollway {

int runHeadless(Engine& engine, const Options& options) {
    std::optional<Script> script;
    if (!options.script.empty()) {
        std::string error;
        script = readScript(options.script, error);
        if (!script) {
            std::cerr << "rollway: " << error << "\n";
            return 2;
        }
    }
    // A scene that fails to load later leaves the current one in place; the run stops there.
    auto loadFailed = [&] { return !engine.lastLoadError().empty(); };
    if (script) {
        ScriptRunner runner(engine, options.frameTime);
        std::string failure;
        int status = runner.run(*script, failure);
        if (status != 0) std::cerr << "rollway: " << options.script.string() << ": " << failure << "\n";
        // A failure of the script itself keeps its own status and message; a load error only turns
        // a success into 1.
        if (status == 0 && loadFailed()) {
            std::cerr << "rollway: " << engine.lastLoadError() << "\n";
            return 1;
        }
        return status;
    }
    // A negative count means no limit, and 0 runs no frame. Quitting is tested before each frame
    // and still exits with 0.
    for (long i = 0; options.frames < 0 || i < options.frames; ++i) {
        if (engine.quitRequested() || quitSignal()) break;
        engine.runFrame(options.frameTime);
        if (loadFailed()) {
            std::cerr << "rollway: " << engine.lastLoadError() << "\n";
            return 1;
        }
    }
    return 0;
}

int runHeadlessReplay(Engine& engine, ReplayPlayer& player) {
    while (!player.finished() && !engine.quitRequested() && !quitSignal()) {
        engine.runFrame(player.nextFrameTime());
        if (!engine.lastLoadError().empty()) {
            std::cerr << "rollway: " << engine.lastLoadError() << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace rollway
