#include "world/platform.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"

namespace rollway {

StaticInstance<platform> platform::instance;

namespace {
struct Environment {
    const char* name;
    std::vector<TemplateRef> platform::*list;
    float x;
    float length;
};
const Environment environments[] = {
    {"city", &platform::cityPlatforms, -15.19f, 311.4747f},
    {"desert", &platform::desertPlatforms, 0, 321.3411f},
    {"snow", &platform::snowPlatforms, 0, 215.0241f},
    {"jungle", &platform::junglePlatforms, 0, 297.2235f},
    {"train", &platform::trainPlatforms, 0, 418.0896f},
};
}  // namespace

void platform::created() {
    if (!instance.alive()) instance.set(this);
    else engine().destroy(gameObject());  // the rest of creation still runs

    // Until the player has picked one in the catalogue, the run is in the first environment.
    std::string chosen = engine().prefs().getString("selected_env");
    std::size_t i = 0;
    while (i < std::size(environments) && chosen != environments[i].name) ++i;
    if (i == std::size(environments)) {
        Log::info("platform: no environment chosen yet; rolling in " + std::string(environments[0].name));
        i = 0;
    }
    const Environment& env = environments[i];
    currrentPlatforms = this->*env.list;
    if (i < startingPlatforms.size()) startingPlatforms[i].setActive(true);
    xValue = env.x;
    yValue = 0;
    offsetZ = env.length;
    zValue = env.length;
}

void platform::started() {
    nextPlatform += 1;
    for (int i = 0; i < 3; ++i) generatePlatform();
}

void platform::generatePlatform() {
    // A list of fewer than two templates cannot follow the laying order; lay nothing.
    if (currrentPlatforms.size() < 2) return;
    if (nextPlatform < 0 || nextPlatform >= std::int32_t(currrentPlatforms.size())) nextPlatform = 0;
    ObjectRef copy = engine().instantiate(currrentPlatforms[std::size_t(nextPlatform)], parent);
    Log::info("platform instantiated");
    Vec3 at{xValue, yValue, zValue};
    if (copy) {
        copy->setPosition(at);
        copy->setRotation(Quat::identity());
    }
    char line[96];
    std::snprintf(line, sizeof line, "platform position : (%.2f, %.2f, %.2f)", double(at.x), double(at.y), double(at.z));
    Log::info(line);
    zValue += offsetZ;
    nextPlatform += 1;
    if (nextPlatform == std::int32_t(currrentPlatforms.size())) nextPlatform = 0;
}

void platform::DestroyPlatform(ObjectRef temp) {
    engine().destroy(temp);
    Log::info("platform destroyed");
    generatePlatform();
}

void platform::describe(Describe<platform>& d) {
    d.instance(&instance)
        .field("xValue", &platform::xValue)
        .field("yValue", &platform::yValue)
        .field("zValue", &platform::zValue)
        .field("startingPlatforms", &platform::startingPlatforms)
        .field("cityPlatforms", &platform::cityPlatforms)
        .field("desertPlatforms", &platform::desertPlatforms)
        .field("snowPlatforms", &platform::snowPlatforms)
        .field("junglePlatforms", &platform::junglePlatforms)
        .field("trainPlatforms", &platform::trainPlatforms)
        .field("currrentPlatforms", &platform::currrentPlatforms)
        .field("offsetZ", &platform::offsetZ)
        .field("parent", &platform::parent)
        .field("nextPlatform", &platform::nextPlatform);
}

ROLLWAY_REGISTER(platform)

}  // namespace rollway
