#pragma once
// A page's OpenGL: WebGL 2 (OpenGL ES 3.0). CMake puts this folder on the web build's
// platform include path; the desktop's dialect is platform/render/desktop/GlDialect.h.
// Reached through Gl.h only.

#include <GLES3/gl3.h>

#include <cstddef>
#include <vector>

namespace rollway::gl {

// Put in front of every shader.
inline constexpr const char* shaderPreamble = "#version 300 es\nprecision highp float;\n";

// Fills the bound texture with a one-channel picture that samples as white with that alpha
// (the UI's glyphs). WebGL 2 has no swizzle: white and the alpha as a luminance-alpha pair
// per pixel.
inline void alphaImage(const unsigned char* pixels, int width, int height) {
    std::vector<unsigned char> pairs(std::size_t(width) * std::size_t(height) * 2, 255);
    for (std::size_t i = 0; i < pairs.size() / 2; ++i) pairs[2 * i + 1] = pixels[i];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, width, height, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, pairs.data());
}

// Indexed triangles whose indices count from vertex `base` of the bound vertex buffer; one
// object for the draws of one frame. WebGL 2 draws from no base vertex: the attributes
// start there instead (`pointAttributes(first)`), moved only when the base changes.
class BaseVertexDraws {
public:
    template <class PointAttributes>
    void draw(GLsizei count, GLenum indexType, std::size_t at, long base, PointAttributes&& pointAttributes) {
        if (base != pointedAt_) {
            pointAttributes(base);
            pointedAt_ = base;
        }
        glDrawElements(GL_TRIANGLES, count, indexType, reinterpret_cast<void*>(at));
    }

private:
    long pointedAt_ = -1;
};

}  // namespace rollway::gl
