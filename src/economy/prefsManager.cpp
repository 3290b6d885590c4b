/*
 * Holds the shared coin and level counters as statics and reaches the store through the one
 * registered object. Callers change a counter and then call its update method, which writes, reads
 * back and flushes; flags are written without a flush.
 */
#include "economy/prefsManager.h"

#include "economy/StoreKeys.h"
#include "platform/store/PrefsStore.h"
#include "platform/scene/Singleton.h"

namespace rollway {

StaticInstance<prefsManager> prefsManager::instance;
std::int32_t prefsManager::coins = 0;
std::int32_t prefsManager::level = 1;

PrefsStore* prefsManager::store() {
    // With no registered object the update methods do nothing and the counters live on in memory
    // alone.
    prefsManager* p = instance.get();
    return p ? &p->engine().prefs() : nullptr;
}

void prefsManager::created() {
    if (!claimInstance(*this, instance, Survives::Loads)) return;
}

void prefsManager::started() {
    PrefsStore& s = engine().prefs();
    coins = s.getInt(storeKey::coins, 0);
    // The default is the current value, so a store without the key keeps level 1 on a fresh start.
    level = s.getInt(storeKey::levels, level);
}

namespace {
// Writes `value` under `key`, takes back what the store holds and commits it.
void keep(PrefsStore& s, const char* key, std::int32_t& value) {
    s.setInt(key, value);
    // Reading back makes the counter match the store even if the write was not taken.
    value = s.getInt(key, 0);
    s.flush();
}
}  // namespace

void prefsManager::UpdateCoins() {
    if (PrefsStore* s = store()) keep(*s, storeKey::coins, coins);
}

void prefsManager::resetCoins() {
    coins = 0;
    UpdateCoins();
}

void prefsManager::UpdateLevels() {
    if (PrefsStore* s = store()) keep(*s, storeKey::levels, level);
}

void prefsManager::resetLevels() {
    level = 1;
    UpdateLevels();
}

void prefsManager::setBool(const std::string& name, bool booleanState) {
    if (PrefsStore* s = store()) s->setInt(name, booleanState ? 1 : 0);
}

bool prefsManager::getBool(const std::string& name) {
    PrefsStore* s = store();
    // Exactly 1 is true; an absent key or any other number is false.
    return s && s->getInt(name, 0) == 1;
}

std::string prefsManager::checkIfBoolExist(const std::string& name) {
    PrefsStore* s = store();
    return name + (s && s->hasKey(name) ? " exist." : " not exist.");
}

void prefsManager::describe(Describe<prefsManager>& d) {
    d.instance(&instance)
        .shared("coins", &coins)
        .shared("level", &level);
}

ROLLWAY_REGISTER(prefsManager)

}  // namespace rollway
