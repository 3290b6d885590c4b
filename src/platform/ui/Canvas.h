#pragma once
// The root of a UI tree. Its widgets are laid out against the screen less the strips kept
// clear for banners (UiSystem::setInsets), or the whole screen when `fullScreen`; canvases
// later in the scene draw over earlier ones.

#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Canvas : public Behaviour {
    ROLLWAY_BEHAVIOUR(Canvas)
public:
    int sortOrder = 0;   // higher draws on top
    bool fullScreen = false;   // laid out over the strips kept clear too (the banners' own canvas)
    static void describe(Describe<Canvas>& d);
};

}  // namespace rollway
