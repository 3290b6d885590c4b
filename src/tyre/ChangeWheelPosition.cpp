/*
 * Names the band its object's x lies in on each frame, and steps the object two units sideways on
 * request unless that name is already the outermost one.
 */
#include "tyre/ChangeWheelPosition.h"

#include "platform/scene/Engine.h"

namespace rollway {

StaticInstance<ChangeWheelPosition> ChangeWheelPosition::instance;

void ChangeWheelPosition::CheckCurrentPosition() {
    // Each band leaves out its lower edge and includes its upper one. An x outside all three keeps
    // the last name.
    float x = object()->position().x;
    if (x > -1.956f && x <= -0.676f) position_is = "left";
    else if (x > -0.676f && x <= 0.695f) position_is = "center";
    else if (x > 0.695f && x <= 2.242f) position_is = "right";
}

void ChangeWheelPosition::moveTyreRight() {
    // The name is not updated here but at the next CheckCurrentPosition(): from x = 0, "center", a
    // step leads to 2, which is then named "right".
    if (position_is == "right") return;
    Vec3 p = object()->position();
    object()->setPosition({p.x + 2, p.y, p.z});
}

void ChangeWheelPosition::moveTyreleft() {
    if (position_is == "left") return;
    Vec3 p = object()->position();
    object()->setPosition({p.x - 2, p.y, p.z});
}

void ChangeWheelPosition::describe(Describe<ChangeWheelPosition>& d) {
    d.instance(&instance)
        .field("position_is", &ChangeWheelPosition::position_is)
        .method("moveTyreRight", &ChangeWheelPosition::moveTyreRight)
        .method("moveTyreleft", &ChangeWheelPosition::moveTyreleft);
}

ROLLWAY_REGISTER(ChangeWheelPosition)

}  // namespace rollway
