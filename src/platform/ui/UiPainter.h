#pragma once
// Draws the laid-out UI (UiSystem) and the world texts over the 3D view through Dear ImGui's
// draw lists, with DejaVu Sans and DejaVu Sans Bold (FontAtlas.h), and our own GL drawing
// of those lists (UiGpu.h). Only drawing: ImGui never sees input; our own hit-testing
// decides clicks. A steady frame makes no allocation.
//
// Construct and use with the window's GL context current (the renderer does). One per
// window; it owns the ImGui context.

#include <filesystem>
#include <memory>

#include "platform/math/Vec.h"

namespace rollway {

class UiSystem;

class UiPainter {
public:
    explicit UiPainter(std::filesystem::path spriteDir);
    // Starts baking the fonts on a worker thread, for the painter made later to take: a
    // windowed run calls it before it opens its window. Any thread, before any painter.
    static void bakeFontsAhead();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Draws over the current framebuffer of `screen` pixels; returns the draw calls it made.
    // `seconds` is real time, for the text caret's blink.
    int draw(const UiSystem& ui, Vec2 screen, double seconds);
    // A scene load replaced the scene: the sprite textures its first frames do not draw are
    // let go, as is any not drawn for two seconds (a picture's pixels go as soon as its
    // texture is made; a texture let go is made again when next drawn).
    void sceneChanged();
    // Sprite textures held now.
    int textures() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rollway
