#pragma once
// The tyre's own camera: frames the tyre with a start offset until the player's first
// press outside the interface, then glides to the run offset.

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Tyre3;
class RigidBody;

class playerFollowTyre : public Behaviour {
    ROLLWAY_BEHAVIOUR(playerFollowTyre)
public:
    static StaticInstance<playerFollowTyre> instance;
    ObjectRef tyrePosition;
    Vec3 difference_start;
    Vec3 difference_Afterwards;
    Ref<Tyre3> tyre;
    Vec3 velocity;
    Ref<RigidBody> rb;
    bool assignedAfterwards = false;

    void started() override;
    void afterFrame() override;
    static void describe(Describe<playerFollowTyre>& d);
};

// Holds a reference to a tyre; no behaviour of its own.
class cameraTransition : public Behaviour {
    ROLLWAY_BEHAVIOUR(cameraTransition)
public:
    Ref<Tyre3> tyre;
    static void describe(Describe<cameraTransition>& d);
};

}  // namespace rollway
