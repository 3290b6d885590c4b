#pragma once
// Turns the tyre's wheel about its axle by how far the body rolled, so the tyre visibly
// rolls while its body glides on the track.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class RigidBody;

class wheelSpin : public Behaviour {
    ROLLWAY_BEHAVIOUR(wheelSpin)
public:
    float radius = 0.5f;
    float angle = 0;   // degrees about x

    void started() override;
    void afterFrame() override;
    static void describe(Describe<wheelSpin>& d);

private:
    Ref<RigidBody> body_;
};

}  // namespace rollway
