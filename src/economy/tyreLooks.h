#pragma once
// The garage's tyre looks: each row a look of the tyre (its tread pattern, lug, rim and
// trim colours, its price), the table the rows of one object's children. The table is a
// template placed in the menu and the game scene; the run's tyre and the menu's pictures
// wear the look it says is equipped.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Colour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class PrefsStore;

class tyreLook : public Behaviour {
    ROLLWAY_BEHAVIOUR(tyreLook)
public:
    std::string lookId;                 // kept in the store; never shown
    std::string caption;                // the garage's name for it
    std::int32_t price = 0;             // 0: free, owned from the start
    std::string pattern = "zigzag";     // the lugs: "zigzag", "straight", "blocks" or "slick"
    Colour tread{0.11f, 0.12f, 0.14f, 1};
    Colour lugs{0.29f, 0.31f, 0.35f, 1};
    Colour rim{0.79f, 0.81f, 0.84f, 1};
    Colour trim{1, 0.82f, 0.25f, 1};

    static void describe(Describe<tyreLook>& d);
};

class tyreLooks : public Behaviour {
    ROLLWAY_BEHAVIOUR(tyreLooks)
public:
    static StaticInstance<tyreLooks> instance;   // this scene's table

    void created() override;

    std::vector<const tyreLook*> rows() const;   // in the table's order
    const tyreLook* find(const std::string& lookId) const;
    // Bought, or free. Null and unknown looks are not owned.
    static bool owns(const PrefsStore& store, const tyreLook* look);
    // The stored look when the table has it and it is owned; else the first free row.
    const tyreLook* equipped(const PrefsStore& store) const;

    static void describe(Describe<tyreLooks>& d);
};

}  // namespace rollway
