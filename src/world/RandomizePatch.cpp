/*
 * Each behaviour here draws random entries once, at the start, and switches them on. Nothing
 * switches the other entries off, so they must already be inactive in the scene for a single
 * variant to show.
 */
#include "world/RandomizePatch.h"

#include "platform/scene/Engine.h"

namespace rollway {

void RandomizePatch::started() {
    for (auto* list : {&Abilities_inPatch, &coinsPatches_inPatch, &fuel_inPatch, &jumper_inPatch, &EXTRA_inPatch}) {
        // An empty category is left out, since indexing it would read past the list.
        if (list->empty()) continue;
        // The lists share _Index, so afterwards it holds the draw of the last list that was not
        // empty.
        _Index = engine().random().range(0, int(list->size()) - 1);
        (*list)[std::size_t(_Index)].setActive(true);
    }
}

void RandomizePatch::describe(Describe<RandomizePatch>& d) {
    d.field("Abilities_inPatch", &RandomizePatch::Abilities_inPatch)
        .field("coinsPatches_inPatch", &RandomizePatch::coinsPatches_inPatch)
        .field("fuel_inPatch", &RandomizePatch::fuel_inPatch)
        .field("jumper_inPatch", &RandomizePatch::jumper_inPatch)
        .field("EXTRA_inPatch", &RandomizePatch::EXTRA_inPatch)
        .field("_Index", &RandomizePatch::_Index);
}

void randomizePickables::started() {
    if (pickable.empty()) return;
    pickable[std::size_t(engine().random().range(0, int(pickable.size())))].setActive(true);
}

void randomizePickables::describe(Describe<randomizePickables>& d) { d.field("pickable", &randomizePickables::pickable); }

ROLLWAY_REGISTER(RandomizePatch)
ROLLWAY_REGISTER(randomizePickables)

}  // namespace rollway
