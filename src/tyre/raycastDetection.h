#pragma once
// The ground probe: on the object tagged "raycast", which travels with the tyre at a fixed
// offset without rolling. Grounded means "Ground" lies within 0.9 below the probe.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class raycastDetection : public Behaviour {
    ROLLWAY_BEHAVIOUR(raycastDetection)
public:
    static constexpr float probeLength = 0.9f;

    bool isGrounded() const;
    // Down for a probe: the negative of its own object's up axis.
    Vec3 down() const;

    static void describe(Describe<raycastDetection>&) {}
};

}  // namespace rollway
