// rollway: the game. Windowed by default; --headless plays the same scenes without a
// window for tests, benchmarks and soak runs.

#include <iostream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/WindowedRun.h"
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

    EngineConfig config;
    config.assetDir = options->assetDir;
    config.dataDir = options->dataDir;
    config.seed = options->seed;
    config.headless = options->headless;
    config.scenes = gameScenes();
    Engine engine(config);
    installGameSystems(engine);
    Device::of(engine).network().setForcedOffline(options->offline);
    if (!options->env.empty()) engine.prefs().setString("selected_env", options->env);
    if (options->autoplay) Autoplay::install(engine, options->autoplayRevive);

    if (!engine.loadSceneNow(options->startScene)) {
        std::cerr << "rollway: " << engine.lastLoadError() << "\n";
        return 1;
    }
    if (options->headless) return runHeadless(engine, *options);
    WindowOptions window;
    window.width = options->windowWidth;
    window.height = options->windowHeight;
    window.screenshot = options->screenshot;
    window.frames = options->screenshotFrames;
    return runWindowed(engine, window);
}
