/*
 * Each frame looks up the environment afresh, takes its first template not yet tried and has the
 * engine compile it. When the catalogue moves to another environment, the next frame turns to that
 * one's templates, while tried_ keeps what was done for the others.
 */
#include "world/platformWarmup.h"

#include "economy/EnviornmentSelection.h"
#include "economy/StoreKeys.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "world/platform.h"

namespace rollway {

std::size_t platformWarmup::environment() const {
    if (EnviornmentSelection* catalogue = EnviornmentSelection::instance.get()) {
        const std::int32_t i = catalogue->currentItemIndex;
        // An index outside the environments falls through to the stored choice.
        if (i >= 0 && std::size_t(i) < environmentCount()) return std::size_t(i);
    }
    // The generator's choice when none is stored.
    return environmentIndex(engine().prefs().getString(storeKey::selectedEnv)).value_or(0);
}

const std::vector<TemplateRef>* platformWarmup::listOf(std::size_t env) const {
    // Same order as the environment indices; env is not checked here, so it must come from
    // environment().
    const std::vector<TemplateRef>* lists[] = {&cityPlatforms, &desertPlatforms, &snowPlatforms, &junglePlatforms,
                                               &trainPlatforms};
    return lists[env];
}

void platformWarmup::frame() {
    const std::size_t env = environment();
    const std::vector<TemplateRef>& list = *listOf(env);
    // The starting platform first, then the platforms in their order: what the game's
    // first two frames copy.
    const TemplateRef* next = nullptr;
    if (env < startingPlatforms.size() && !tried_.count(startingPlatforms[env].data())) next = &startingPlatforms[env];
    // The scan restarts at the front each frame: with the first two tried, it stops at k = 2.
    for (std::size_t k = 0; !next && k < list.size(); ++k)
        if (!tried_.count(list[k].data())) next = &list[k];
    if (!next) return;
    // Marked whatever the compile's outcome, so a refused template is not tried again every frame.
    tried_.insert(next->data());
    engine().compileAhead(*next);
}

void platformWarmup::describe(Describe<platformWarmup>& d) {
    d.field("startingPlatforms", &platformWarmup::startingPlatforms)
        .field("cityPlatforms", &platformWarmup::cityPlatforms)
        .field("desertPlatforms", &platformWarmup::desertPlatforms)
        .field("snowPlatforms", &platformWarmup::snowPlatforms)
        .field("junglePlatforms", &platformWarmup::junglePlatforms)
        .field("trainPlatforms", &platformWarmup::trainPlatforms);
}

ROLLWAY_REGISTER(platformWarmup)

}  // namespace rollway
