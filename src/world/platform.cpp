#include "world/platform.h"

#include <cstdio>

#include "economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/scene/Singleton.h"
#include "world/platformLength.h"

namespace rollway {

StaticInstance<platform> platform::instance;

namespace {
// Each environment's platform list and the x its platforms are laid at, in the order of
// environmentNames.
struct Environment {
    std::vector<TemplateRef> platform::*list;
    float x;
};
const Environment environments[] = {
    {&platform::cityPlatforms, -15.19f},
    {&platform::desertPlatforms, 0},
    {&platform::snowPlatforms, 0},
    {&platform::junglePlatforms, 0},
    {&platform::trainPlatforms, 0},
};
static_assert(std::size(environments) == environmentCount());

// One platform's length, as the first template of the list says; 0 if it says nothing.
float lengthOf(const std::vector<TemplateRef>& list) {
    const platformLength* l = list.empty() ? nullptr : list.front().root<platformLength>();
    return l ? l->length : 0;
}
}  // namespace

void platform::created() {
    const bool serving = claimInstance(*this, instance);   // the rest of creation runs either way

    // Until the player has picked one in the catalogue, the run is in the first environment.
    const std::string stored = engine().prefs().getString(storeKey::selectedEnv);
    const std::optional<std::size_t> chosen = environmentIndex(stored);
    if (!chosen) {
        if (stored.empty()) Log::info("platform: no environment chosen yet; rolling in " + std::string(environmentNames[0]));
        else Log::info("platform: the chosen environment '" + stored + "' is unknown; rolling in " +
                       std::string(environmentNames[0]));
    }
    const std::size_t i = chosen.value_or(0);
    const Environment& env = environments[i];
    currrentPlatforms = this->*env.list;
    // A generator that removes itself lays nothing, not even the start.
    if (serving && i < startingPlatforms.size()) engine().instantiate(startingPlatforms[i], parent);
    // The lighting belongs to the environment, not to a platform: it outlives the recycling.
    if (serving)
        for (std::size_t k = 0; k < environmentLighting.size(); ++k) environmentLighting[k].setActive(k == i);
    // A platform left behind is kept and laid again as its template's next copy: a recycle
    // makes and frees nothing.
    if (serving)
        for (const TemplateRef& t : currrentPlatforms) engine().keepCopies(t);
    xValue = env.x;
    yValue = 0;
    offsetZ = lengthOf(currrentPlatforms);
    zValue = offsetZ;
    if (offsetZ <= 0 && !currrentPlatforms.empty())
        Log::info("platform: template " + currrentPlatforms.front().name() + " has no platformLength; no platform is laid");
}

void platform::started() {
    nextPlatform += 1;
    for (int i = 0; i < 3; ++i) generatePlatform();
}

void platform::generatePlatform() {
    // A list of fewer than two templates cannot follow the laying order, and platforms of
    // no length would pile up at one place; lay nothing.
    if (currrentPlatforms.size() < 2 || offsetZ <= 0) return;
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
        .field("environmentLighting", &platform::environmentLighting)
        .field("offsetZ", &platform::offsetZ)
        .field("parent", &platform::parent)
        .field("nextPlatform", &platform::nextPlatform);
}

ROLLWAY_REGISTER(platform)

}  // namespace rollway
