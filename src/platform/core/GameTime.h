#pragma once
// Game time, frame time and the time scale. The engine advances it once per frame; game
// code reads it through Engine::time().

#include <cstdint>

namespace rollway {

struct GameTime {
    double time = 0;                // game seconds since start-up (scaled)
    double unscaledTime = 0;
    float deltaTime = 0;            // scaled time since the previous frame; 0 while paused
    float unscaledDeltaTime = 0;
    float timeScale = 1;            // 0 pauses game time
    float fixedDeltaTime = 0.02f;   // physics step
    int maxStepsPerFrame = 4;       // physics steps one frame may run
    std::int64_t frameCount = 0;
    int targetFrameRate = -1;       // frames per second asked for; -1 = as fast as vsync allows
};

}  // namespace rollway
