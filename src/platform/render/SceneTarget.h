#pragma once
// The 3D scene drawn at fewer pixels than the interface: an offscreen colour and depth
// buffer the scene draws into, stretched (filtered) onto the game's area before the
// interface draws over it at the screen's own density. Where software WebGL cannot fill a
// phone's buffer sixty times a second, the scene costs a fixed budget of pixels, always the
// same for one screen size (no flicker between sizes), and the text stays sharp.

#include "platform/math/Vec.h"
#include "platform/window/ScreenArea.h"

namespace rollway {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The scene's size for a game area of `area` pixels under a budget of `most` pixels
    // (0: no budget): the area itself when it fits, else its shape scaled down to the budget.
    static Vec2 sizeFor(Vec2 area, double most);
    // Draws from here on go to a buffer of `size` pixels (made or remade as needed); false
    // when the driver cannot make one (the scene then draws straight to the screen).
    bool bind(Vec2 size);
    // Stretches what was drawn onto `area` of the screen's framebuffer, which is bound after.
    void present(const ScreenArea& area);

private:
    void release();

    unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
    Vec2 size_;
    bool broken_ = false;
};

}  // namespace rollway
