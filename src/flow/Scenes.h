#pragma once
// The game's three scenes by the index the engine loads them by, and their files. Every
// load and every check of the current scene names one of these.

namespace rollway {

enum SceneIndex : int {
    splashScene = 0,
    menuScene = 1,
    gameScene = 2,
};

constexpr int sceneCount = 3;

// The scene files in the asset folder's scenes/, in index order.
constexpr const char* sceneFiles[sceneCount] = {"splash.json", "menu.json", "game.json"};

}  // namespace rollway
