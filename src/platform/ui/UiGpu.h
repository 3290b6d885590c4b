#pragma once
// Platform-private (it names ImGui types): the GL side of the UI painter. One program
// draws every widget and every letter (the font atlas is a one-channel texture read as
// white with its alpha, so it needs no program of its own); ImGui's draw lists stream into
// one vertex and one index buffer through one vertex array set up once. The buffers grow
// when a frame needs more and are otherwise reused, so a steady frame makes no allocation.
//
// Construct and use with the window's GL context current.

struct ImDrawData;

namespace rollway {

class UiGpu {
public:
    UiGpu();
    ~UiGpu();
    UiGpu(const UiGpu&) = delete;
    UiGpu& operator=(const UiGpu&) = delete;

    // A texture of one byte per pixel drawn as white with that alpha (the font atlas).
    static unsigned alphaTexture(const unsigned char* pixels, int width, int height);
    // A straight-alpha RGBA texture with mipmaps (a sprite).
    static unsigned colourTexture(const unsigned char* rgba, int width, int height);
    static void deleteTexture(unsigned texture);

    // Draws ImGui's finished draw data over the current framebuffer of width x height
    // pixels; returns the draw calls made.
    int draw(const ImDrawData& data, int width, int height);

private:
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int projection_ = -1;
    long vertexCapacity_ = 0, indexCapacity_ = 0;   // bytes
};

}  // namespace rollway
