#pragma once
// Platform-private: box and wedge colliders as planes and faces in their own frame
// (centred, scaled), for the ray casts, the sphere overlaps and the seam smoothing.

#include "platform/physics/BulletWorld.h"

namespace rollway::physics {

struct Face {
    Plane plane;
    Vec3 corners[4];   // counter-clockwise seen from outside
    int count = 0;
};

bool isPolytope(const Geometry& g);
// 6 faces for a box, 5 for a wedge.
int facesOf(const Geometry& g, Face (&out)[6]);
// Their planes only (0 for round shapes).
int planesOf(const Geometry& g, Plane (&out)[6]);
// Whether p, taken onto the face's plane, lies inside the face, widened by `margin`.
bool withinFace(const Face& f, Vec3 p, float margin);

}  // namespace rollway::physics
