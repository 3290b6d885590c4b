/*
 * Lists the lighting's fields under their names and finds the lighting in force by searching the
 * engine's list.
 */
#include "platform/render/SceneLighting.h"

#include "platform/scene/Engine.h"

namespace rollway {

void SceneLighting::describe(Describe<SceneLighting>& d) {
    d.field("lightDirection", &SceneLighting::lightDirection)
        .field("lightColour", &SceneLighting::lightColour)
        .field("lightIntensity", &SceneLighting::lightIntensity)
        .field("ambient", &SceneLighting::ambient)
        .field("skyColour", &SceneLighting::skyColour)
        .field("fogColour", &SceneLighting::fogColour)
        .field("fogStart", &SceneLighting::fogStart)
        .field("fogEnd", &SceneLighting::fogEnd);
}

// Nothing is remembered between calls, so switching a lighting off or hiding its object shows at
// the next call.
SceneLighting* activeLighting(const Engine& engine) {
    for (SceneLighting* l : engine.each<SceneLighting>()) {
        Object* o = l->object();
        if (l->enabled && o && o->shown()) return l;
    }
    return nullptr;
}

ROLLWAY_REGISTER(SceneLighting)

}  // namespace rollway
