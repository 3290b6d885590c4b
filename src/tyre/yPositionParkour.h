#pragma once
// The height award: measures how high the probe flies above the ground below and, on
// landing, shows "+ 10", "+ 20" or "+ 30" in the world for 1.22 s.

#include <cstdint>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class raycastDetection;

class yPositionParkour : public Behaviour {
    ROLLWAY_BEHAVIOUR(yPositionParkour)
public:
    Ref<raycastDetection> raycastDetection_;
    std::int32_t scoreParkour = 0;
    bool stage1 = false, stage2 = false, stage3 = false;
    float Height = 0;

    void started() override;
    void frame() override;
    void decideStages();
    void decideAward();

    static constexpr float showSeconds = 1.22f;
    static void describe(Describe<yPositionParkour>& d);

private:
    Routine display(std::uint64_t generation);
    std::uint64_t displayGeneration_ = 0;   // a newer display cancels the older one
};

}  // namespace rollway
