#pragma once
// What the loader harnesses share: one headless engine over the shipped assets, made on
// the first input and kept (its templates compile once), with the log kept quiet.

#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rollway::fuzz {

inline Engine& engine() {
    static Engine* e = [] {
        Log::setEcho(false);
        EngineConfig config;
        config.assetDir = ROLLWAY_ASSET_DIR;
        config.headless = true;
        return new Engine(config);   // kept to the end of the process, reachable
    }();
    return *e;
}

// A loader's message must name the file it was reading.
inline bool namesFile(const std::string& message, const std::string& file) {
    return message.find(file) != std::string::npos;
}

}  // namespace rollway::fuzz
