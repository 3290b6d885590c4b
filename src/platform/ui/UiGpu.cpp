/*
 * Turns ImGui's finished draw lists into GL draw calls and makes the textures they name. The
 * constructor records the buffers and attribute layout in one vertex array; draw() sets blending,
 * scissor and projection, copies the lists end to end into the shared buffers, then walks the
 * commands in list order, so later ones cover earlier ones. Offsets in a command count from its
 * own list, so running vertex and index totals shift them into the joined buffers. A texture
 * travels as its GL name inside ImGui's texture id, so it must live until draw() has used it.
 */
#include "platform/ui/UiGpu.h"

#include "platform/render/Gl.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/GlProgram.h"
#include "platform/ui/MipChain.h"

namespace rollway {
namespace {

// The UI in ImGui's pixel space (origin top left, y down), coloured per vertex.
constexpr const char* uiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* uiFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    fragColour = vColour * texture(uTexture, vUv);
}
)";

void clampToEdge() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Grows `buffer` (bound to `target`) to hold `bytes`; its old contents are not kept.
void reserve(GLenum target, long& capacity, long bytes) {
    if (bytes <= capacity) return;
    // At least doubling keeps regrowth rare: with 65536 bytes held, a need of 70000 allocates
    // 131072.
    capacity = std::max({bytes, capacity * 2, 64L * 1024});
    glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
}

// The vertex attributes read the bound vertex buffer from vertex `first` on.
void pointAttributes(long first) {
    const GLsizei stride = sizeof(ImDrawVert);
    // Offsets are bytes into the buffer bound to GL_ARRAY_BUFFER at this call, so vbo_ must be
    // bound first.
    const std::size_t at = std::size_t(first) * sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at + offsetof(ImDrawVert, uv)));
    // Normalised, so the four colour bytes reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(at + offsetof(ImDrawVert, col)));
}

}  // namespace

UiGpu::UiGpu() {
    program_ = linkProgram(uiVertex, uiFragment, "ui");
    projection_ = glGetUniformLocation(program_, "uProjection");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array remembers the index buffer, the enabled attributes and their pointers, but
    // not the GL_ARRAY_BUFFER binding, so draw() binds vbo_ again.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    pointAttributes(0);
    glBindVertexArray(0);
}

UiGpu::~UiGpu() {
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

unsigned UiGpu::alphaTexture(const unsigned char* pixels, int width, int height) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed; with GL's default alignment of 4, a row 5 bytes wide would be read
    // as 8 and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::alphaImage(pixels, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    clampToEdge();
    return t;
}

unsigned UiGpu::colourTexture(const unsigned char* rgba, int width, int height) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Levels made here, not by glGenerateMipmap: see MipChain.h.
    std::vector<MipLevel> levels = mipChain(rgba, width, height);
    // Level 0 is the full image above, hence i + 1. The levels must reach 1x1, or the mipmapped
    // filter below finds the texture incomplete.
    for (std::size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, GLint(i + 1), GL_RGBA8, levels[i].width, levels[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     levels[i].rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    clampToEdge();
    return t;
}

void UiGpu::deleteTexture(unsigned texture) {
    GLuint t = texture;
    glDeleteTextures(1, &t);
}

int UiGpu::draw(const ImDrawData& data, int width, int height) {
    if (width <= 0 || height <= 0 || data.TotalVtxCount == 0) return 0;
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor so that the framebuffer's alpha stays right:
    // half-transparent over opaque gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    const float w = float(width), h = float(height);
    // Column-major: x from 0 to w becomes -1 to 1, and y from 0 to h becomes 1 to -1, which puts y
    // = 0 at the top.
    const float projection[16] = {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);

    // Every list into the one pair of buffers, one after another.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array is already bound, so the index buffer resized here is its own. Both
    // reserves precede the uploads, since growing discards the contents.
    reserve(GL_ARRAY_BUFFER, vertexCapacity_, long(data.TotalVtxCount) * long(sizeof(ImDrawVert)));
    reserve(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, long(data.TotalIdxCount) * long(sizeof(ImDrawIdx)));
    long vertexAt = 0, indexAt = 0;
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        const long vb = long(list.VtxBuffer.Size) * long(sizeof(ImDrawVert));
        const long ib = long(list.IdxBuffer.Size) * long(sizeof(ImDrawIdx));
        glBufferSubData(GL_ARRAY_BUFFER, vertexAt, vb, list.VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, indexAt, ib, list.IdxBuffer.Data);
        vertexAt += vb;
        indexAt += ib;
    }

    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    int calls = 0;
    long firstVertex = 0, firstIndex = 0;
    GLuint bound = 0;
    gl::BaseVertexDraws draws;
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        for (const ImDrawCmd& c : list.CmdBuffer) {
            if (c.UserCallback || c.ElemCount == 0) continue;
            const float x0 = std::max(c.ClipRect.x, 0.0f), y0 = std::max(c.ClipRect.y, 0.0f);
            const float x1 = std::min(c.ClipRect.z, w), y1 = std::min(c.ClipRect.w, h);
            if (x1 <= x0 || y1 <= y0) continue;
            // GL's scissor counts y from the bottom: with h = 720, a clip from y 100 to 150 starts
            // at 570 and is 50 high.
            glScissor(GLint(x0), GLint(h - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
            const GLuint texture = GLuint(reinterpret_cast<std::intptr_t>(c.TextureId));
            if (texture != bound) {
                glBindTexture(GL_TEXTURE_2D, texture);
                bound = texture;
            }
            // Byte offset of the command's first index. If the first list has 100 vertices, a
            // command of the second with VtxOffset 0 draws from vertex 100.
            const std::size_t at = std::size_t(firstIndex + long(c.IdxOffset)) * sizeof(ImDrawIdx);
            draws.draw(GLsizei(c.ElemCount), indexType, at, firstVertex + long(c.VtxOffset), pointAttributes);
            ++calls;
        }
        firstVertex += list.VtxBuffer.Size;
        firstIndex += list.IdxBuffer.Size;
    }
    // Unbound so that a later index buffer binding elsewhere cannot change this vertex array; a
    // scissor left on would also clip later clears.
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return calls;
}

}  // namespace rollway
