#pragma once
// Test support: an engine over a throw-away asset folder whose scene and template files a
// test writes itself, with an in-memory (or on-disk) preferences store.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rollway::test {

// A fresh, empty folder under the system's temp folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

class TestWorld {
public:
    // assets: the test's own folder; dataDir empty = store in memory.
    explicit TestWorld(std::filesystem::path dataDir = {}, std::filesystem::path assets = {});
    ~TestWorld();

    Engine& engine() { return *engine_; }
    TempDir& assets() { return assets_; }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine_->runFrame(dt);
    }
    // Rebuilds the engine on the same folders (a new launch of the game).
    void relaunch();

private:
    TempDir assets_;
    std::filesystem::path assetDir_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace rollway::test
