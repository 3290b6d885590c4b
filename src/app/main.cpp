// rollway: the game. Windowed by default; --headless plays the same scenes without a
// window for tests, benchmarks and soak runs.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/WindowedRun.h"
#include "flow/gameManager.h"
#include "platform/core/QuitSignals.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"

using namespace rollway;

int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "rollway: " << error << "\n" << usage();
        return 2;
    }
    if (options->help) {
        std::cout << usage();
        return 0;
    }

    catchQuitSignals();
    EngineConfig config;
    config.assetDir = options->assetDir;
    config.dataDir = options->dataDir;
    config.seed = options->seed;
    config.headless = options->headless;
    config.scenes = gameScenes();
    Engine engine(config);
    if (engine.prefs().locked()) {
        std::cerr << "rollway: the preferences store " << engine.prefs().file().string()
                  << " is locked by another process (is the game already running?); it was left as it is. "
                     "Close the other one and start again.\n";
        return 1;
    }
    installGameSystems(engine);
    Device::of(engine).network().setForcedOffline(options->offline);
    if (!options->env.empty()) {
        // The catalogue opens on it too, so a run started from the menu keeps it.
        static const char* order[] = {"city", "desert", "snow", "jungle", "train"};
        engine.prefs().setString("selected_env", options->env);
        for (int i = 0; i < 5; ++i)
            if (options->env == order[i]) engine.prefs().setInt("selected_item_index", i);
    }
    if (options->autoplay) {
        Autoplay& bot = Autoplay::install(engine, options->autoplayRevive);
        bot.letGoAtScore(options->autoplayUntil);
        bot.makeMistakes(options->autoplayMistakes, options->seed.value_or(0));
    }

    if (!engine.loadSceneNow(options->startScene)) {
        std::cerr << "rollway: " << engine.lastLoadError() << "\n";
        return 1;
    }
    // Straight into a run, the best score is loaded as the menu would have loaded it, so
    // that the run only raises it.
    if (options->startScene == 2)
        if (gameManager* game = gameManager::Instance.get()) game->getPrefs_HighScore();
    int status;
    if (options->headless) {
        status = runHeadless(engine, *options);
    } else {
        std::optional<Script> script;
        if (!options->script.empty()) {
            std::string scriptError;
            script = readScript(options->script, scriptError);
            if (!script) {
                std::cerr << "rollway: " << scriptError << "\n";
                return 2;
            }
        }
        WindowOptions window;
        window.script = script ? &*script : nullptr;
        window.width = options->windowWidth;
        window.height = options->windowHeight;
        window.screenshot = options->screenshot;
        window.frames = options->screenshotFrames;
        window.withoutUi = options->screenshotWithoutUi;
        window.dumpFrames = options->dumpFrames;
        status = runWindowed(engine, window);
    }
    if (int signal = quitSignal()) {
        bool saved = engine.prefs().flush();
        std::cerr << "rollway: " << quitSignalName(signal) << ": "
                  << (saved ? "progress saved, quitting" : "quitting; progress could not be saved") << "\n";
        return 128 + signal;
    }
    return status;
}
