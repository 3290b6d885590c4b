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
#include "platform/window/ScreenArea.h"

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

    // Draws the UI laid out on a screen of `screen` pixels into `area` of a framebuffer of
    // `framebuffer` pixels (the same, unless letterboxed or replayed on another size);
    // returns the draw calls it made. `seconds` is real time, for the text caret's blink.
    int draw(const UiSystem& ui, Vec2 screen, ScreenArea area, Vec2 framebuffer, double seconds);
    int draw(const UiSystem& ui, Vec2 screen, double seconds) { return draw(ui, screen, {{0, 0}, screen}, screen, seconds); }
    // A scene load replaced the scene: the sprite textures its first frames do not draw are
    // let go, as is any not drawn for two seconds (a picture's pixels go as soon as its
    // texture is made; a texture let go is made again when next drawn).
    void sceneChanged();
    // Sprite textures held now.
    int textures() const;

    // The fonts are drawn from glyphs made at three sizes times this, and the pictures drawn
    // in code are made this many times their size, so that on a high-density screen both
    // are made at about the size they show (never scaled up by more than a little): 1 up to
    // a UI scale of 1, then in steps of a half, at most 2 (the glyphs' atlas grows with the
    // square of it: 2 MB at 1, 8 MB at 2).
    static float fontBakeScale(float uiScale);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rollway
