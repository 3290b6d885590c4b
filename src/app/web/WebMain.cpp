// rollway in a browser page: the same game as the desktop's, started by the page (web/
// index.html) on the first tap, run one frame per animation frame of the browser, and, when
// the game quits, handed back to the page's start screen. In the test page only (scripts/web
// --tests, built with ROLLWAY_WEB_TESTS), `?script=NAME` plays a script of its data package
// (scripts/NAME) in the page, as `rollway --headless --script` does, and writes its output
// there; the player's page carries no script and refuses the parameter, so no address can
// change a player's progress.
//
// The page calls, from JavaScript:
//   _rollway_play(args)   start a game; args: the game's flags, one a line (from the address)
//   _rollway_flush()      save the store now (the page is being hidden)
//   _rollway_stats()      the frame figures as JSON (the browser test reads them)
//   _rollway_type(text), _rollway_key(name)   what the page's text box was given (a phone's
//                         keyboard): typed text, and the keys Backspace and Enter
//   _rollway_pause()      the page covered the game (a phone turned sideways): a run pauses
//                         as it does when the window loses the focus
// and in the test page:
//   _rollway_click_point(hook)   where a player would press to click `hook`, in the game's
//                         screen pixels from its bottom left, as JSON ({"x":..,"y":..} or null)
//   _rollway_inspect(expr)       a script's inspector expression, as `print` writes it
// and is called back on Module.rollway: ready(), firstFrame(scene), scriptEnded(status, text),
// quit(message), keyboard(on).

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/backend/Backend.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/Browser.h"
#include "platform/window/Window.h"

namespace rollway {
namespace {

constexpr const char* scriptFolder = "/scripts/";

// Frame figures of the current scene: how many frames, over how long, and the time spent in
// the game's own work (input, the frame, drawing) as opposed to waiting for the browser.
struct FrameFigures {
    int scene = -1;
    long frames = 0;
    double sinceMs = 0;
    double workMs = 0;
};

// One game in the page, from the tap that starts it to its quit.
struct WebGame {
    Options options;
    std::unique_ptr<Engine> engine;
    Window* window = nullptr;
    std::optional<Script> script;
    std::optional<ScriptRunner> runner;
    std::optional<ScriptPlay> playing;
    bool scriptEnded = false;
    double lastMs = 0;
    FrameFigures figures;
    std::vector<bool> sceneDrawn = std::vector<bool>(8, false);
};

std::unique_ptr<WebGame> game;

EM_JS(void, pageCall, (const char* what, int number, const char* text), {
    var page = Module.rollway || {};
    var f = page[UTF8ToString(what)];
    if (f) f(number, UTF8ToString(text));
});

void endGame(const std::string& message);

void scriptFinished(const ScriptResult& result) {
    game->scriptEnded = true;
    std::string text = result.status == 0 ? "script: passed" : "script: failed: " + result.failure;
    if (result.status == 0) std::cout << text << std::endl;
    else std::cerr << text << std::endl;
    pageCall("scriptEnded", result.status, text.c_str());
}

void frame() {
    WebGame& g = *game;
    Engine& engine = *g.engine;
    double start = emscripten_get_now();
    Input& input = engine.input();
    g.window->pumpEvents(input);
    input.setScreenSize(g.window->gameArea().size);

    if (g.playing && !g.scriptEnded) {
        // The script's frames have the fixed frame time, so the page repeats the headless run.
        if (g.playing->resume()) engine.runFrame(g.options.frameTime);
        else scriptFinished(g.playing->result());
    } else if (!g.scriptEnded) {
        float dt = float(std::clamp((start - g.lastMs) / 1000.0, 0.0, 0.1));
        engine.runFrame(dt);
    }
    g.lastMs = start;

    int scene = engine.currentScene();
    if (scene != g.figures.scene) g.figures = FrameFigures{scene, 0, start, 0};
    ++g.figures.frames;
    g.figures.workMs += emscripten_get_now() - start;
    if (scene >= 0 && scene < int(g.sceneDrawn.size()) && !g.sceneDrawn[std::size_t(scene)]) {
        g.sceneDrawn[std::size_t(scene)] = true;
        pageCall("firstFrame", scene, "");
    }

    if (!engine.lastLoadError().empty()) {
        std::cerr << "rollway: " << engine.lastLoadError() << std::endl;
        endGame("The game could not load a scene: " + engine.lastLoadError());
    } else if (engine.quitRequested()) {
        // A script that quits the game ends with it: what is left of it runs no frame.
        if (g.playing && !g.scriptEnded) {
            while (g.playing->resume()) {
            }
            scriptFinished(g.playing->result());
        }
        endGame("");
    } else if (g.scriptEnded) {
        // The last frame stays on the canvas for the picture; the page holds still.
        emscripten_cancel_main_loop();
    }
}

void endGame(const std::string& message) {
    emscripten_cancel_main_loop();
    game.reset();   // the engine flushes the store, which the browser then keeps
    pageCall("quit", message.empty() ? 0 : 1, message.c_str());
}

std::vector<std::string> linesOf(const char* text) {
    std::vector<std::string> out;
    std::istringstream in(text ? text : "");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// The address's flags as the game's; only what makes sense in a page, and a script only by
// its name in the data package.
std::optional<Options> pageOptions(std::vector<std::string> args, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless" || a == "--screenshot" || a == "--data-dir" || a == "--assets" || a == "--window") {
            error = a + " is not for the page";
            return std::nullopt;
        }
        if (a == "--script" && i + 1 < args.size()) {
#ifndef ROLLWAY_WEB_TESTS
            error = "script=" + args[i + 1] + ": this page plays no scripts (they are for the test page, scripts/web --tests)";
            return std::nullopt;
#endif
            std::string& name = args[++i];
            if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') {
                error = "script=" + name + ": a script is named by its file in the game's scripts";
                return std::nullopt;
            }
            name = scriptFolder + name;
        }
    }
    args.push_back("--data-dir");
    args.push_back(browser::dataFolder);
    return parseOptions(args, error);
}

int start(const char* argText) {
    if (game) return 0;   // already playing
    std::string error;
    auto args = linesOf(argText);
    auto options = pageOptions(args, error);
    if (!options) {
        std::cerr << "rollway: " << error << std::endl;
        if (std::find(args.begin(), args.end(), "--script") != args.end())
            pageCall("scriptEnded", 2, ("script: " + error).c_str());
        pageCall("quit", 1, error.c_str());
        return 0;
    }
    auto g = std::make_unique<WebGame>();
    g->options = *options;
    if (!options->script.empty()) {
        g->script = readScript(options->script, error);
        if (!g->script) {
            std::cerr << "rollway: " << error << std::endl;
            pageCall("scriptEnded", 2, ("script: " + error).c_str());
            pageCall("quit", 1, error.c_str());
            return 0;
        }
    }

    EngineConfig config;
    config.assetDir = options->assetDir;
    config.dataDir = options->dataDir;
    config.seed = options->seed;
    config.headless = false;
    config.scenes = gameScenes();
    g->engine = std::make_unique<Engine>(config);
    Engine& engine = *g->engine;
    installGameSystems(engine);
    // The backend before the bot, as on the desktop: rollway-server's API when it serves the page.
    Backend::of(engine);
    applyStartOptions(engine, *options);

    WindowConfig windowConfig;   // the canvas is sized by the page; these are fallbacks
    windowConfig.width = options->windowWidth;
    windowConfig.height = options->windowHeight;
    // The page keeps the canvas portrait and clear of notches: the game fills all of it.
    windowConfig.letterbox = false;
    auto window = Window::open(windowConfig, error);
    if (!window) {
        std::cerr << "rollway: " << error << std::endl;
        pageCall("quit", 1, ("This browser cannot draw the game: " + error).c_str());
        return 0;
    }
    g->window = window.get();
    engine.addSystem(std::make_unique<Renderer>(engine, std::move(window)));
    if (!engine.loadSceneNow(options->startScene)) {
        std::cerr << "rollway: " << engine.lastLoadError() << std::endl;
        pageCall("quit", 1, engine.lastLoadError().c_str());
        return 0;
    }
    if (g->script) {
        g->runner.emplace(engine, options->frameTime);
        g->playing.emplace(g->runner->play(*g->script));
    }
    g->lastMs = emscripten_get_now() - 1000.0 / 60.0;
    game = std::move(g);
    // 0 frames per second: the browser's animation frame paces the loop.
    emscripten_set_main_loop(frame, 0, 0);
    return 1;
}

}  // namespace
}  // namespace rollway

extern "C" {

EMSCRIPTEN_KEEPALIVE int rollway_play(const char* args) { return rollway::start(args); }

EMSCRIPTEN_KEEPALIVE void rollway_flush() {
    if (rollway::game) rollway::game->engine->prefs().flush();
}

EMSCRIPTEN_KEEPALIVE void rollway_type(const char* text) {
    if (!rollway::game || !text || !*text) return;
    rollway::InputEvent e(rollway::InputEvent::Kind::Text);
    e.text = text;
    rollway::game->engine->input().push(std::move(e));
}

EMSCRIPTEN_KEEPALIVE void rollway_key(const char* name) {
    if (!rollway::game || !name) return;
    auto key = rollway::keyFromName(name);
    if (!key) return;
    rollway::InputEvent e(rollway::InputEvent::Kind::KeyDown);
    e.key = *key;
    rollway::game->engine->input().push(std::move(e));
}

EMSCRIPTEN_KEEPALIVE void rollway_pause() {
    if (rollway::game) rollway::game->engine->input().push(rollway::InputEvent(rollway::InputEvent::Kind::FocusLost));
}

EMSCRIPTEN_KEEPALIVE const char* rollway_stats() {
    static std::string json;
    rollway::FrameFigures f = rollway::game ? rollway::game->figures : rollway::FrameFigures{};
    char buffer[200];
    rollway::Vec2 drawable, screen;
    if (rollway::game) {
        drawable = rollway::game->window->drawableSize();
        screen = rollway::game->engine->input().screenSize();
    }
    std::snprintf(buffer, sizeof buffer,
                  "{\"scene\":%d,\"frames\":%ld,\"ms\":%.1f,\"workMs\":%.1f,\"drawable\":[%.0f,%.0f],\"screen\":[%.0f,%.0f]}",
                  f.scene, f.frames, rollway::game ? emscripten_get_now() - f.sinceMs : 0.0, f.workMs, drawable.x,
                  drawable.y, screen.x, screen.y);
    json = buffer;
    return json.c_str();
}

#ifdef ROLLWAY_WEB_TESTS
EMSCRIPTEN_KEEPALIVE const char* rollway_click_point(const char* hook) {
    static std::string json;
    json = "null";
    if (!rollway::game || !hook) return json.c_str();
    if (auto* ui = rollway::game->engine->system<rollway::UiSystem>())
        if (auto at = ui->clickPoint(hook)) json = "{\"x\":" + std::to_string(at->x) + ",\"y\":" + std::to_string(at->y) + "}";
    return json.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rollway_inspect(const char* expr) {
    static std::string text;
    if (!rollway::game || !expr) return "";
    std::string why;
    rollway::ScriptRunner runner(*rollway::game->engine, rollway::game->options.frameTime);
    text = runner.evaluate(expr, why).value_or("<" + why + ">");
    return text.c_str();
}
#endif

}  // extern "C"

int main() {
    // The data package and the stored data folder are in place (the page saw to it before
    // main); the game waits for the page's first tap.
    rollway::pageCall("ready", 0, "");
    return 0;
}
