#pragma once
// Scenes for the UI and drawing tests: an engine on a scratch data folder, with objects
// built in code or from a scene file written by the test. Headless unless a test adds a
// window itself.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/GameSetup.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace rollway::testkit {

inline std::filesystem::path scratchDir(const std::string& what) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("rollway-render-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    return dir;
}

struct Stage {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;

    explicit Stage(Vec2 screen = {720, 1280}, std::filesystem::path assets = {}) {
        Log::setEcho(false);
        dir = scratchDir("stage");
        EngineConfig c;
        c.assetDir = assets.empty() ? dir : assets;
        c.dataDir = dir / "data";
        c.seed = 1;
        c.scenes = gameScenes();
        engine = std::make_unique<Engine>(c);
        UiSystem::of(*engine);
        engine->input().setScreenSize(screen);
    }
    ~Stage() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes `json` as scene `index` of this stage's asset folder and loads it now.
    bool loadScene(const std::string& json, int index = 0) {
        std::ofstream(engine->config().assetDir / "scenes" / engine->config().scenes.at(std::size_t(index))) << json;
        return engine->loadSceneNow(index);
    }

    ObjectRef canvas(const std::string& name = "Canvas");
    // A widget under `parent` with a UiRect of these anchors, offset and size.
    ObjectRef widget(ObjectRef parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
        ObjectRef o = engine->createObject(name, parent);
        UiRect& r = o->add<UiRect>();
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.position = position;
        r.size = size;
        return o;
    }
    UiSystem& ui() { return *engine->system<UiSystem>(); }
    void frame(float dt = 1.0f / 60.0f) { engine->runFrame(dt); }
    // A press and release at one screen point, over two frames.
    void click(Vec2 at) {
        engine->input().push(InputEvent(InputEvent::Kind::PointerDown, at));
        frame();
        engine->input().push(InputEvent(InputEvent::Kind::PointerUp, at));
        frame();
    }
};

}  // namespace rollway::testkit

#include "platform/ui/Canvas.h"

inline rollway::ObjectRef rollway::testkit::Stage::canvas(const std::string& name) {
    ObjectRef o = engine->createObject(name);
    o->add<Canvas>();
    return o;
}
