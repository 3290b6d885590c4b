#pragma once
// Draws the laid-out UI (UiSystem) and the world texts over the 3D view through Dear ImGui's
// draw lists and its OpenGL 3 back end, with DejaVu Sans and DejaVu Sans Bold. Only drawing:
// ImGui never sees input; our own hit-testing decides clicks.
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
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Draws the UI laid out on a screen of `screen` pixels into `area` of a framebuffer of
    // `framebuffer` pixels (the same, unless letterboxed or replayed on another size);
    // returns the draw calls it made. `seconds` is real time, for the text caret's blink.
    int draw(const UiSystem& ui, Vec2 screen, ScreenArea area, Vec2 framebuffer, double seconds);
    int draw(const UiSystem& ui, Vec2 screen, double seconds) { return draw(ui, screen, {{0, 0}, screen}, screen, seconds); }

    // The fonts are drawn from glyphs made at three sizes times this, and the pictures drawn
    // in code are made this many times their size, so that on a high-density screen both
    // are made at about the size they show (never scaled up by more than a little): 1 up to
    // a UI scale of 1, then in steps of a half, at most 2 (the glyphs' atlas grows with the
    // square of it: 34 MB at 1, 67 MB at 2).
    static float fontBakeScale(float uiScale);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rollway
