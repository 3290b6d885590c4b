#pragma once
// The endless track: a chain of platforms of the chosen environment laid end to end along
// z. Each platform the tyre leaves behind is destroyed and one more is laid at the far end,
// so the chain keeps its length for the whole run. One per visit to the game scene. The
// platforms' templates keep their copies (Engine::keepCopies): a platform destroyed is laid
// again, whole, as its template's next copy, with its pick-ups back and drawn anew.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Template.h"
#include "world/Environments.h"

namespace rollway {

class platform : public Behaviour {
    ROLLWAY_BEHAVIOUR(platform)
public:
    static StaticInstance<platform> instance;

    float xValue = 0;
    float yValue = 0;
    float zValue = 0;                           // z of the next platform
    std::vector<TemplateRef> startingPlatforms; // city, desert, snow, jungle, train; laid under `parent`
    std::vector<TemplateRef> cityPlatforms, desertPlatforms, snowPlatforms, junglePlatforms, trainPlatforms;
    std::vector<TemplateRef> currrentPlatforms;
    // The sky, fog and light of each environment (scene objects, in the order of
    // startingPlatforms): the chosen one is switched on, the others off, for the whole run.
    std::vector<ObjectRef> environmentLighting;
    float offsetZ = 0;                          // one platform's length, read from its template
    ObjectRef parent;                           // every platform laid goes under it
    std::int32_t nextPlatform = 0;

    void created() override;   // registration; environment choice; the starting platform
    void started() override;   // the first three platforms

    // Recycles `temp` (the platform whose recycle trigger the tyre entered).
    void DestroyPlatform(ObjectRef temp);

    static void describe(Describe<platform>& d);

private:
    void generatePlatform();
};

}  // namespace rollway
