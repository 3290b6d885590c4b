#pragma once
// The garage's upgrades of the magnet and of double coins: by level, how long the pick-up
// lasts and what reaching that level costs. The table is a template placed in the menu
// and the game scene; the level bought is kept in the store.

#include <cstdint>
#include <vector>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class PrefsStore;

enum class powerUp { magnet, coin2x };

class powerUpgrades : public Behaviour {
    ROLLWAY_BEHAVIOUR(powerUpgrades)
public:
    static StaticInstance<powerUpgrades> instance;   // this scene's table

    std::vector<float> levelSeconds;        // by level; level 0 is the pick-up's default
    std::vector<std::int32_t> levelPrices;  // the price of reaching each level ([0] is not sold)

    void created() override;

    std::int32_t topLevel() const;
    std::int32_t level(const PrefsStore& store, powerUp kind) const;   // malformed: 0
    float seconds(const PrefsStore& store, powerUp kind) const;
    std::int32_t nextPrice(const PrefsStore& store, powerUp kind) const;   // -1 at the top
    // Buys the next level through the wallet; false when at the top or the bank is short.
    bool buyNext(powerUp kind);

    // The pick-up's duration with this scene's table, or `fallback` without one.
    static float secondsFor(const PrefsStore& store, powerUp kind, float fallback);
    static const char* keyOf(powerUp kind);

    static void describe(Describe<powerUpgrades>& d);
};

}  // namespace rollway
