// rollway: the game. Windowed by default; --headless plays the same scenes without a
// window for tests, benchmarks and soak runs.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/GameSetup.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/Replays.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Version.h"
#include "app/WindowedRun.h"
#include "flow/Scenes.h"
#include "flow/gameManager.h"
#include "platform/backend/Backend.h"
#include "platform/backend/HttpBackend.h"
#include "platform/core/HeapTuning.h"
#include "platform/core/QuitSignals.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/scene/Engine.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UiPainter.h"
#include "platform/window/Window.h"

using namespace rollway;

namespace {

// A replay's data folder: empty, private to this process, gone when the replay ends, so the
// replay starts from its recording's store and leaves the player's own untouched.
struct ScratchData {
    std::filesystem::path dir;
    ScratchData() {
        dir = std::filesystem::temp_directory_path() / ("rollway-replay-" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
    }
    ~ScratchData() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The last flush; when the disk refuses it, the last line says what is lost.
bool savedAtExit(PrefsStore& prefs) {
    if (prefs.flush()) return true;
    std::string what;
    for (const std::string& key : prefs.unsaved()) what += (what.empty() ? "" : ", ") + key + " " + prefs.printed(key);
    std::cerr << "rollway: progress not saved (" << prefs.cannotSave() << "): " << what << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    tuneHeapForALongRun();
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
    if (options->version) {
        std::cout << "rollway " << buildVersion() << "\n";
        return 0;
    }

    std::optional<Replay> replay;
    std::optional<ScratchData> scratch;
    if (!options->replay.empty()) {
        replay = Replay::read(options->replay, error);
        if (!replay || !replayOptions(*replay, *options, error)) {
            std::cerr << "rollway: the replay " << (replay ? options->replay.string() + " cannot be played: " : "")
                      << error << "\n";
            return 2;
        }
        scratch.emplace();
        options->seed = replay->seed;
        options->dataDir = scratch->dir;
    }
    // A recording keeps the seed, so a run without one gets one of its own here.
    if (!options->record.empty() && !options->seed) options->seed = std::random_device{}();

    // The window's script and size first: a windowed run opens its window while the engine
    // is set up.
    WindowOptions window;
    std::optional<Script> script;
    if (!options->headless) {
        if (!options->script.empty()) {
            std::string scriptError;
            script = readScript(options->script, scriptError);
            if (!script) {
                std::cerr << "rollway: " << scriptError << "\n";
                return 2;
            }
        }
        window.script = script ? &*script : nullptr;
        window.width = options->windowWidth;
        window.height = options->windowHeight;
        window.screenshot = options->screenshot;
        window.frames = options->screenshotFrames;
        window.withoutUi = options->screenshotWithoutUi;
        window.dumpFrames = options->dumpFrames;
        window.sizeGiven = options->windowGiven;
        if (replay && !options->windowGiven) {
            // The recorded screen's shape, no taller than the usual window.
            float fit = std::min(1.0f, float(options->windowHeight) / replay->screen.y);
            window.width = std::max(64, int(std::lround(replay->screen.x * fit)));
            window.height = std::max(64, int(std::lround(replay->screen.y * fit)));
            window.sizeGiven = true;
        }
    }

    DataFolderLock folderLock(options->dataDir);
    if (folderLock.heldElsewhere()) {
        std::cerr << "rollway: Rollway is already running with this data folder (" << options->dataDir.string()
                  << "); close it first\n";
        return 2;
    }
    catchQuitSignals();
    EngineConfig config;
    config.assetDir = options->assetDir;
    config.dataDir = options->dataDir;
    config.seed = options->seed;
    config.headless = options->headless;
    config.scenes = gameScenes();
    std::unique_ptr<Engine> made;
    std::unique_ptr<ReplayPlayer> player;
    std::unique_ptr<ReplayRecorder> recorder;
    made = std::make_unique<Engine>(config);
    if (made->prefs().locked()) {
        std::cerr << "rollway: the preferences store " << made->prefs().file().string()
                  << " is locked by another process (is the game already running?); it was left as it is. "
                     "Close the other one and start again.\n";
        return 1;
    }
    // The systems and the first scene: 0, or the exit status.
    auto setUp = [&]() -> int {
        Engine& engine = *made;
        installGameSystems(engine);
        // The backend before the bot, so that it is ahead of it in the frame.
        if (!options->server.empty()) {
            HttpBackend::Settings server;
            server.baseUrl = options->server;
            Backend::install(engine, std::make_unique<HttpBackend>(server));
        }
        // The build's default when no --server. A recorded run's answers come in the frame after
        // their requests, as headless, so that its replay is the same run.
        Backend::of(engine).setSettleEachFrame(options->headless || replay || !options->record.empty());
        applyStartOptions(engine, *options);

        std::string why;
        if (replay) {
            // A script's actions on the game besides its input, taken again where they were.
            auto takeAgain = [&engine](const std::string& line) {
                std::string error;
                auto action = parseScript(line, error);
                if (!action) return false;
                ScriptRunner runner(engine, 1.0f / 60.0f);
                runner.refuseFrames();
                return runner.run(*action, error) == 0;
            };
            player = std::make_unique<ReplayPlayer>(engine, *replay, takeAgain);
        } else if (!options->record.empty()) {
            if (!options->headless) engine.input().setScreenSize({float(options->windowWidth), float(options->windowHeight)});
            recorder = ReplayRecorder::begin(engine, options->record, recordingStart(*options, *options->seed), why);
            if (!recorder) {
                std::cerr << "rollway: " << why << "\n";
                return 2;
            }
        }

        if (!engine.loadSceneNow(options->startScene)) {
            std::cerr << "rollway: " << engine.lastLoadError() << "\n";
            return 1;
        }
        // Straight into a run, the best score is loaded as the menu would have loaded it, so
        // that the run only raises it.
        if (options->startScene == gameScene)
            if (gameManager* game = gameManager::Instance.get()) game->getPrefs_HighScore();
        return 0;
    };

    int status;
    if (options->headless) {
        if (int failed = setUp()) return failed;
        Engine& engine = *made;
        status = player ? runHeadlessReplay(engine, *player) : runHeadless(engine, *options);
    } else {
        // The window's settings (and what is wrong with a kept place) are read first, here;
        // then the engine's systems and first scene are set up on a worker while this thread
        // opens the window and its GL context (SDL's video wants the main thread); the fonts
        // bake on another.
        const WindowConfig windowConfig = gameWindowConfig(window, options->dataDir, replay.has_value());
        int setUpStatus = 0;
        UiPainter::bakeFontsAhead();
        std::thread worker([&] { setUpStatus = setUp(); });
        std::unique_ptr<Window> opened = Window::open(windowConfig, error);
        worker.join();
        if (setUpStatus) return setUpStatus;
        if (!opened) {
            std::cerr << "rollway: " << error << "\n";
            return 1;
        }
        window.replay = player.get();
        status = runWindowed(*made, window, std::move(opened));
    }
    Engine& engine = *made;
    if (recorder) {
        std::int64_t frames = recorder->frames();
        if (!recorder->finish(error)) {
            std::cerr << "rollway: " << error << "\n";
            if (status == 0) status = 1;
        }
        std::cerr << "rollway: recorded " << options->record.string() << ": " << runSummary(engine, frames) << "\n";
    }
    if (player) {
        std::cerr << "rollway: replayed " << options->replay.string() << ": " << runSummary(engine, player->frame())
                  << "\n";
        if (auto at = player->divergedAt()) {
            std::cerr << "rollway: the replay went its own way from frame " << *at
                      << ": the game made other input of its own than when it was recorded\n";
            if (status == 0) status = 1;
        }
    }
    if (int signal = quitSignal()) {
        bool saved = engine.prefs().flush();
        std::cerr << "rollway: " << quitSignalName(signal) << ": "
                  << (saved ? "progress saved, quitting" : "quitting; progress could not be saved") << "\n";
        if (!saved) savedAtExit(engine.prefs());
        return 128 + signal;
    }
    if (!savedAtExit(engine.prefs()) && status == 0) status = 1;
    return status;
}
