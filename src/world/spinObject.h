#pragma once
// Turns its object steadily about one of its own axes (coins and pick-ups show their
// faces and rims as they turn). Game time: it stands still while the game is paused.

#include "platform/math/Vec.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class spinObject : public Behaviour {
    ROLLWAY_BEHAVIOUR(spinObject)
public:
    float degreesPerSecond = 90;
    Vec3 axis = Vec3::up();     // in the object's parent's frame
    float angle = 0;            // degrees turned so far, 0..360

    void started() override;
    void frame() override;
    static void describe(Describe<spinObject>& d);

private:
    Quat rest_;                 // the rotation the scene gave it
};

}  // namespace rollway
