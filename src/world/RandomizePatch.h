#pragma once
// A stretch of track that switches on one variant in each of five categories when it
// starts; the last variant of a list of two or more is never drawn.

#include <cstdint>
#include <vector>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class RandomizePatch : public Behaviour {
    ROLLWAY_BEHAVIOUR(RandomizePatch)
public:
    std::vector<ObjectRef> Abilities_inPatch;
    std::vector<ObjectRef> coinsPatches_inPatch;
    std::vector<ObjectRef> fuel_inPatch;
    std::vector<ObjectRef> jumper_inPatch;
    std::vector<ObjectRef> EXTRA_inPatch;
    std::int32_t _Index = 0;

    void started() override;
    static void describe(Describe<RandomizePatch>& d);
};

// Switches on one entry of its list, any of them, when it starts.
class randomizePickables : public Behaviour {
    ROLLWAY_BEHAVIOUR(randomizePickables)
public:
    std::vector<ObjectRef> pickable;

    void started() override;
    static void describe(Describe<randomizePickables>& d);
};

}  // namespace rollway
