#pragma once
// The two counters several parts of the game share — the wallet ("Coins") and the level
// number ("Levels") — kept in memory and written through to the preferences store, plus
// the small helpers that store flags as integers. One object, surviving scene loads.

#include <cstdint>
#include <string>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Engine.h"

namespace rollway {

class prefsManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(prefsManager)
public:
    static StaticInstance<prefsManager> instance;
    static std::int32_t coins;   // the wallet; 0 until the object starts
    static std::int32_t level;   // 1 until the object starts

    void created() override;     // single-instance registration; survives loads
    void started() override;     // loads both counters

    // Callers change the counter first, then persist it with these.
    static void UpdateCoins();
    static void resetCoins();
    static std::int32_t getCoins() { return coins; }
    static void UpdateLevels();
    static void resetLevels();
    static std::int32_t getLevel() { return level; }

    static void setBool(const std::string& name, bool booleanState);
    static bool getBool(const std::string& name);
    static std::string checkIfBoolExist(const std::string& name);

    // The store the counters live in: the registered object's engine. Null before any
    // object registered.
    static PrefsStore* store();

    static void describe(Describe<prefsManager>& d);
};

}  // namespace rollway
