#pragma once
// The light, sky and fog of a scene: put one on one object per scene (an environment's
// palette). The first active one found draws; with none, a neutral daylight is used.

#include "platform/math/Colour.h"
#include "platform/math/Vec.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Engine;

class SceneLighting : public Behaviour {
    ROLLWAY_BEHAVIOUR(SceneLighting)
public:
    Vec3 lightDirection{0.35f, -1, 0.45f};     // the way the sunlight travels (need not be unit length)
    Colour lightColour{1, 0.96f, 0.88f, 1};
    float lightIntensity = 1;
    Colour ambient{0.42f, 0.46f, 0.55f, 1};    // light from every side (the sky side; the ground side is darker)
    Colour skyColour{0.36f, 0.62f, 0.95f, 1};  // the sky overhead; it fades into the fog colour at the horizon
    Colour fogColour{0.78f, 0.86f, 0.95f, 1};
    float fogStart = 60;                        // world units from the camera; fog off when fogEnd <= fogStart
    float fogEnd = 220;

    static void describe(Describe<SceneLighting>& d);
};

// The lighting that draws, or null (defaults).
SceneLighting* activeLighting(const Engine& engine);

}  // namespace rollway
