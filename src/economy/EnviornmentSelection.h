#pragma once
// The environment catalogue of the main menu. Its entries stay readable through the static
// instance after the menu scene is gone: a run unlocks environments by score from them.

#include <cstdint>
#include <vector>

#include "economy/ItemsData.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class EnviornmentSelection : public Behaviour {
    ROLLWAY_BEHAVIOUR(EnviornmentSelection)
public:
    static StaticInstance<EnviornmentSelection> instance;
    std::vector<ItemsData> env;           // city, desert, snow, jungle, train
    std::vector<ItemsData> currentItem;   // the list paged through: env, from start-up on
    std::int32_t currentItemIndex = 0;

    void created() override;   // takes over the instance without a test
    void started() override;

    static void describe(Describe<EnviornmentSelection>& d);
};

}  // namespace rollway
