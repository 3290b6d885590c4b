#pragma once
// In the menu: compiles the platform templates of the environment the catalogue shows (or
// was last chosen) while the menu idles, one a frame, so that the game scene's generator
// finds them made and its first frames compile nothing. The lists are the generator's own
// (the same templates, in the game scene's order); a template that cannot be compiled is
// left to the generator, whose copy then reports it.

#include <cstddef>
#include <set>
#include <vector>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Template.h"

namespace rollway {

class platformWarmup : public Behaviour {
    ROLLWAY_BEHAVIOUR(platformWarmup)
public:
    // --- scene settings: as the generator's (city, desert, snow, jungle, train) ---
    std::vector<TemplateRef> startingPlatforms;
    std::vector<TemplateRef> cityPlatforms, desertPlatforms, snowPlatforms, junglePlatforms, trainPlatforms;

    void frame() override;   // at most one compile

    // The environment whose templates go first: the catalogue's entry while there is a
    // catalogue, else the stored choice, else the first; an index into the lists.
    std::size_t environment() const;

    static void describe(Describe<platformWarmup>& d);

private:
    const std::vector<TemplateRef>* listOf(std::size_t env) const;   // city, desert, snow, jungle, train

    std::set<const void*> tried_;   // templates already compiled here or refused
};

}  // namespace rollway
