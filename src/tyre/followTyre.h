#pragma once
// Keeps its object at an offset from the tyre's rolling body after every frame: rigidly
// (the probe carrier), or, for the main camera, switching to a speed-dependent glide after
// the player's first press.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Tyre3;

class followTyre : public Behaviour {
    ROLLWAY_BEHAVIOUR(followTyre)
public:
    ObjectRef tyrePosition;     // the rolling body
    Vec3 difference;
    Ref<Tyre3> tyre;
    bool _camera = false;
    bool cameraDifferece_afterwards = false;

    void afterFrame() override;
    static void describe(Describe<followTyre>& d);
};

}  // namespace rollway
