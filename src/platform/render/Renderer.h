#pragma once
// Draws each frame (the engine's step 8): the sky, the 3D scene through the drawing camera
// in instanced batches, the world texts and the UI; then presents. Added to the engine by
// the windowed run only; headless runs have no renderer.
//
// The game's screen (the input's screen size: the window's game area, or a replay's screen)
// is drawn into the largest centred part of the window of its shape, with black bars
// around it when the shapes differ.
//
// The renderer owns the window, so the GL context outlives every GL object it made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Vec.h"
#include "platform/window/ScreenArea.h"

namespace rollway {

class Camera;
class Engine;
class Window;
struct Batch;
class SceneLighting;

// A read-back frame: rows from the top, RGB.
struct FramePixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    // 0xRRGGBB at (x, y) in pixels from the bottom left (like input and UI positions).
    std::uint32_t at(int x, int y) const;
};

struct FrameStats {
    int drawCalls = 0;      // all: sky + 3D batches + UI
    int sceneCalls = 0;     // sky and 3D batches
    int uiCalls = 0;
    int batches = 0;
    int instances = 0;      // instances drawn: objects, and template copies drawn merged
    int merged = 0;         // objects drawn inside those copies' merged meshes
    int culled = 0;         // outside the view
    int textures = 0;       // sprite textures held
};

class Renderer : public EngineSystem {
public:
    Renderer(Engine& engine, std::unique_ptr<Window> window);
    ~Renderer() override;

    void endFrame() override;
    void sceneChanged() override;

    // The next drawn frame is also read back before it is presented: into `capturedFrame()`,
    // and, with a path, into a PNG file there.
    void captureNextFrame(std::string pngPath = {});
    const FramePixels& capturedFrame() const { return captured_; }
    bool captureWritten() const { return captureWritten_; }

    // Draws only the clear colour and presents (the benchmark's reference loop).
    void drawClearOnly();

    // Off: every object is drawn instanced, none merged (to compare pictures with).
    void setMergeStatic(bool on);

    // Waits until the GPU has finished the frames drawn so far (benchmarks).
    void finish();

    const FrameStats& stats() const { return stats_; }
    Window& window() { return *window_; }
    // Where the game's screen is drawn in the window, in drawable pixels.
    ScreenArea viewport() const;

private:
    struct View;
    // The 3D scene, in the order its steps run each frame.
    void drawScene();
    const SceneLighting& lighting() const;   // the scene's, else the defaults
    void clearScreen(const ScreenArea& area, const SceneLighting& light);
    View viewThrough(const Camera& camera, Vec2 size) const;
    void gatherBatches(const View& view);
    void uploadInstances();
    void useSceneProgram(const View& view, const SceneLighting& light);
    void drawObjects(const View& view, const SceneLighting& light);
    void drawBatch(const Batch& b);
    void drawMerged();
    void drawSky(const View& view, const SceneLighting& light);
    void readBack();

    Engine& engine_;
    std::unique_ptr<Window> window_;
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    FrameStats stats_;
    bool captureRequested_ = false;
    std::string capturePath_;
    FramePixels captured_;
    bool captureWritten_ = false;
};

}  // namespace rollway
