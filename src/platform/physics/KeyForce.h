#pragma once
// Pushes the rigid body of its object with a continuous force in each frame a key is
// pressed, and shows the body's speed: a test rig for the physics, driven by scripts.

#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class KeyForce : public Behaviour {
    ROLLWAY_BEHAVIOUR(KeyForce)
public:
    std::string key = "W";
    Vec3 force{0, 0, 10};
    float speed = 0;   // the body's speed after the last frame

    void frame() override;
    static void describe(Describe<KeyForce>& d);
};

}  // namespace rollway
