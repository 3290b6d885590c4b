#pragma once
// What a behaviour learns about the other side of a trigger or contact event.

#include "platform/math/Vec.h"
#include "platform/scene/ObjectRef.h"

namespace rollway {

struct Collision {
    ObjectRef other;    // the other collider's scene object
    Vec3 point;         // a contact point (contacts only; zero for triggers)
    Vec3 normal;        // contact normal pointing away from the other collider (contacts only)
};

}  // namespace rollway
