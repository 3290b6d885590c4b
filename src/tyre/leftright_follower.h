#pragma once
// Glides its object's x toward the lane target's every physics step; height and forward
// motion stay the physics world's.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class leftright_follower : public Behaviour {
    ROLLWAY_BEHAVIOUR(leftright_follower)
public:
    ObjectRef leftRightMover;
    Vec3 velocity;

    void physicsStep() override;
    static void describe(Describe<leftright_follower>& d);
};

}  // namespace rollway
