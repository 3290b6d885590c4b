// rollway: the game. Windowed by default; --headless plays the same scenes without a
// window for tests, benchmarks and soak runs.

#include <iostream>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/Options.h"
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
    config.headless = options->headless || true;  // the window lands with the drawing layer
    Engine engine(config);
    if (!options->env.empty()) engine.prefs().setString("selected_env", options->env);

    if (!engine.loadSceneNow(options->startScene)) {
        std::cerr << "rollway: " << engine.lastLoadError() << "\n";
        return 1;
    }
    return runHeadless(engine, *options);
}
