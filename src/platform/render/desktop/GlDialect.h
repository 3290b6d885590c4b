#pragma once
// The desktop's OpenGL: 3.3 core, its functions linked from the system's libGL. CMake puts
// this folder on the platform's include path; the page's dialect is
// platform/web/render/GlDialect.h. Reached through Gl.h only.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstddef>

namespace rollway::gl {

// Put in front of every shader.
inline constexpr const char* shaderPreamble = "#version 330 core\n";

// Fills the bound texture with a one-channel picture that samples as white with that alpha
// (the UI's glyphs): a red texture, swizzled.
inline void alphaImage(const unsigned char* pixels, int width, int height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

// Indexed triangles whose indices count from vertex `base` of the bound vertex buffer; one
// object for the draws of one frame. `pointAttributes(first)` would point the vertex
// attributes at vertex `first`: this GL draws from a base vertex and needs it not.
class BaseVertexDraws {
public:
    template <class PointAttributes>
    void draw(GLsizei count, GLenum indexType, std::size_t at, long base, PointAttributes&&) {
        glDrawElementsBaseVertex(GL_TRIANGLES, count, indexType, reinterpret_cast<void*>(at), GLint(base));
    }
};

}  // namespace rollway::gl
