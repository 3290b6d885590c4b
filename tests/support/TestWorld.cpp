/*
 * Gives tests unique temporary folders and an engine that can be torn down and rebuilt over the
 * same asset and data folders.
 */
#include "support/TestWorld.h"

#include <atomic>
#include <unistd.h>

#include "app/GameSetup.h"
#include "platform/ui/UiSystem.h"

namespace rollway::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running together, the counter separates folders
    // within one; remove_all then clears what an earlier process with the same id left.
    path_ = std::filesystem::temp_directory_path() /
            ("rollway-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& text) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TestWorld::TestWorld(std::filesystem::path dataDir, std::filesystem::path assets)
    : assetDir_(assets.empty() ? assets_.path() : assets), dataDir_(std::move(dataDir)) {
    Log::setEcho(false);
    relaunch();
}

TestWorld::~TestWorld() { engine_.reset(); }

void TestWorld::relaunch() {
    // The old engine goes first, so it is gone before the new one starts on the same data folder.
    engine_.reset();
    EngineConfig config;
    config.assetDir = assetDir_;
    config.dataDir = dataDir_;
    config.seed = 7;
    config.scenes = gameScenes();
    engine_ = std::make_unique<Engine>(config);
    UiSystem::of(*engine_);
}

}  // namespace rollway::test
