/*
 * Lets the scene be drawn at fewer pixels than the screen, in an offscreen framebuffer, then
 * stretched onto the window. A size from sizeFor() goes to bind(), which makes the buffers when
 * needed and directs drawing into them; present() follows only after bind() returned true. The GL
 * context must be current throughout, the destructor included.
 */
#include "platform/render/SceneTarget.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

namespace rollway {

SceneTarget::~SceneTarget() { release(); }

void SceneTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    size_ = {};
}

// Both sides shrink by the square root of the pixel ratio, which keeps the shape: 1920 x 1080 with
// most = 518400 gives 0.5, so 960 x 540. Zero or less means no limit.
Vec2 SceneTarget::sizeFor(Vec2 area, double most) {
    double pixels = double(area.x) * double(area.y);
    if (most <= 0 || pixels <= most) return area;
    double scale = std::sqrt(most / pixels);
    return {std::max(1.0f, std::round(float(area.x * scale))), std::max(1.0f, std::round(float(area.y * scale)))};
}

bool SceneTarget::bind(Vec2 size) {
    // A failure is final for this object, so it is neither retried nor logged each frame.
    if (broken_) return false;
    if (!framebuffer_ || size != size_) {
        release();
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(size.x), GLsizei(size.y));
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, GLsizei(size.x), GLsizei(size.y));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("render: the scene's own buffer cannot be made; it draws at the screen's size");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            release();
            broken_ = true;
            return false;
        }
        size_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, GLsizei(size.x), GLsizei(size.y));
    return true;
}

// Copies colour only: what is drawn afterwards cannot be tested against the scene's depth.
void SceneTarget::present(const ScreenArea& area) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, GLint(size_.x), GLint(size_.y), GLint(area.origin.x), GLint(area.origin.y),
                      GLint(area.origin.x + area.size.x), GLint(area.origin.y + area.size.y), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace rollway
