/*
 * Turns a stored upgrade level into a pick-up duration and a next price, and sells that next
 * level. Durations and prices both go through level(), which reads anything outside the table as
 * 0, so the vectors are indexed within bounds.
 */
#include "economy/powerUpgrades.h"

#include <algorithm>

#include "economy/garageWallet.h"
#include "platform/scene/Singleton.h"
#include "platform/store/PrefsStore.h"

namespace rollway {

StaticInstance<powerUpgrades> powerUpgrades::instance;

void powerUpgrades::created() { claimInstance(*this, instance); }

const char* powerUpgrades::keyOf(powerUp kind) {
    return kind == powerUp::magnet ? garageKeys::magnetLevel : garageKeys::coin2xLevel;
}

// The shorter list decides: five durations with four prices give a top level of 3. Empty lists
// also give 0, which is why seconds() checks for emptiness before indexing.
std::int32_t powerUpgrades::topLevel() const {
    std::size_t levels = std::min(levelSeconds.size(), levelPrices.size());
    return levels > 0 ? std::int32_t(levels) - 1 : 0;
}

std::int32_t powerUpgrades::level(const PrefsStore& store, powerUp kind) const {
    return storedLevel(store, keyOf(kind), topLevel());
}

float powerUpgrades::seconds(const PrefsStore& store, powerUp kind) const {
    if (levelSeconds.empty()) return 0;
    return levelSeconds[std::size_t(level(store, kind))];
}

std::int32_t powerUpgrades::nextPrice(const PrefsStore& store, powerUp kind) const {
    std::int32_t now = level(store, kind);
    // At level 1 of 3 this is levelPrices[2], the price of the level being reached.
    return now < topLevel() ? levelPrices[std::size_t(now) + 1] : -1;
}

bool powerUpgrades::buyNext(powerUp kind) {
    const PrefsStore& store = engine().prefs();
    std::int32_t price = nextPrice(store, kind);
    if (price < 0) return false;
    std::int32_t next = level(store, kind) + 1;
    // The new level is recorded only once the balance has been found sufficient, and before the
    // wallet's flush, so both are committed together.
    return payFromWallet(price, [&](PrefsStore& s) { s.setInt(keyOf(kind), next); });
}

float powerUpgrades::secondsFor(const PrefsStore& store, powerUp kind, float fallback) {
    const powerUpgrades* table = instance.live();
    float s = table ? table->seconds(store, kind) : 0;
    // A missing table, an empty one and a duration of zero or less are treated alike.
    return s > 0 ? s : fallback;
}

void powerUpgrades::describe(Describe<powerUpgrades>& d) {
    d.instance(&instance)
        .field("levelSeconds", &powerUpgrades::levelSeconds)
        .field("levelPrices", &powerUpgrades::levelPrices);
}

ROLLWAY_REGISTER(powerUpgrades)

}  // namespace rollway
