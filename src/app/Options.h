#pragma once
// The command line of `rollway`.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rollway {

struct Options {
    bool headless = false;
    std::filesystem::path dataDir;         // resolved: --data-dir, $XDG_DATA_HOME/rollway, ~/.local/share/rollway
    std::filesystem::path assetDir;
    std::optional<std::uint32_t> seed;
    float frameTime = 1.0f / 60.0f;        // headless frame time
    int frames = -1;                       // headless: frames to run without a script; -1 = until the game quits
    std::filesystem::path script;
    int startScene = 0;
    std::string screenshot;
    int screenshotFrames = 120;
    int windowWidth = 540, windowHeight = 960;
    bool windowGiven = false;              // --window: that size, not the one kept from last time
    std::string env;                       // stored as "selected_env" before the game scene loads
    bool autoplay = false;
    bool autoplayRevive = false;
    int autoplayUntil = -1;                // the bot lets go from this run score on; -1 = never
    bool autoplayVary = false;             // --autoplay vary: the bot varies its answers (soak runs)
    float autoplayMistakes = 0;            // lapses of the bot per second of play, 0 = none
    bool screenshotWithoutUi = false;      // the screenshot shows the 3D scene alone
    bool offline = false;
    std::string server;                    // rollway-server's address; empty: the build's default
    std::filesystem::path record;          // --record: the run is recorded there
    std::filesystem::path replay;          // --replay: a recorded run is played back
    bool assetsGiven = false;
    bool help = false;
    bool version = false;
};

// Parses argv. On a bad flag returns nullopt and sets `error` to a message naming it.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace rollway
