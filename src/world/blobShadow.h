#pragma once
// A soft round shadow on the ground under its parent (the tyre, a coin, a pick-up, an
// obstacle): it drops from the parent straight down to the first solid surface within
// `reach`, lies on that surface and grows smaller and fainter the higher the parent is.
// With nothing below (a pit, or air deeper than `reach`) it is not drawn.
//
// Its object is a child of what it shadows and carries the MeshRenderer it moves (a
// see-through "blob"). Things that never move by themselves are placed once, in their first
// after-frame step (the ground they stand on is in the physics world by then); the tyre's
// shadow follows it every after-frame step, after the bodies have moved.

#include "platform/math/Colour.h"
#include "platform/math/Vec.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class MeshRenderer;

class blobShadow : public Behaviour {
    ROLLWAY_BEHAVIOUR(blobShadow)
public:
    float reach = 8;            // world units below the parent that the ground may lie
    float lift = 0.03f;         // above the ground, clear of its surface
    bool everyFrame = false;    // follows a moving parent; otherwise placed once
    float height = -1;          // the parent's height above the ground when last placed; -1 none

    void started() override;
    void afterFrame() override;
    static void describe(Describe<blobShadow>& d);

private:
    void place();

    Ref<MeshRenderer> look_;
    Vec3 baseScale_ = Vec3::one();
    float baseAlpha_ = 1;
};

}  // namespace rollway
