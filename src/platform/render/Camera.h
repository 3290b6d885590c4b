#pragma once
// A perspective camera. It looks along its object's +z with +y up; +x is to the right on
// screen (the world is left-handed: y up, z down the track, x across the lanes).
//
// Which camera draws is scene set-up: of the cameras that are enabled on active objects,
// the one with the highest `depth` draws; between equal depths, the one created first.

#include <optional>

#include "platform/math/Vec.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Engine;

class Camera : public Behaviour {
    ROLLWAY_BEHAVIOUR(Camera)
public:
    float fieldOfView = 60;   // vertical, degrees
    float near = 0.3f;        // world units
    float far = 1000;
    int depth = 0;            // the highest among active cameras draws

    // Where a world point appears on a screen of `screen` pixels: x, y in pixels from the
    // bottom-left corner, z its distance in front of the camera along the view axis.
    // Nullopt when the point is not in front of the camera (closer than `near`).
    std::optional<Vec3> worldToScreen(Vec3 world, Vec2 screen) const;

    static void describe(Describe<Camera>& d);
};

// The camera that draws this frame, or null (then only the sky colour and the UI show).
Camera* drawingCamera(const Engine& engine);

}  // namespace rollway
