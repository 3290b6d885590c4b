#pragma once
// The game's own configuration of the engine: the scenes it loads by index and the
// platform systems its scenes use. The game, its tests and its benchmarks share it.

#include <string>
#include <vector>

namespace rollway {

class Engine;

// Scene files in the asset folder's scenes/, by index: 0 the splash, 1 the main menu, 2 the game.
const std::vector<std::string>& gameScenes();

// Adds the platform's systems in frame order: the UI (its clicks are read in step 1), physics,
// device services, audio and the ad service. Before the first frame; the window's renderer comes later.
void installGameSystems(Engine& engine);

}  // namespace rollway
