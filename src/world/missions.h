#pragma once
// The missions' table: each row a goal for the player (its kind, how many, what it pays, how
// it reads), the table the rows of one object's children, in the order they are handed
// out. The table is a template placed in the menu and the game scene.
//
// Kinds: "runCoins" (coins taken in one run), "coins" (coins taken in all), "roll" (units
// rolled), "ramps" (ramps ridden), "batteries" (batteries taken), "scoreNoMagnet" (a run's
// score without taking a magnet), "envRuns" (runs in the environment `env`).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class mission : public Behaviour {
    ROLLWAY_BEHAVIOUR(mission)
public:
    std::string kind;
    std::int32_t target = 1;
    std::int32_t reward = 0;      // coins paid once on completion
    std::string caption;          // what the count is of: "coins in one run"
    std::string env;              // envRuns: the environment

    bool perRun() const { return kind == "runCoins" || kind == "scoreNoMagnet"; }

    static void describe(Describe<mission>& d);
};

class missionTable : public Behaviour {
    ROLLWAY_BEHAVIOUR(missionTable)
public:
    static StaticInstance<missionTable> instance;   // this scene's table

    void created() override;
    std::vector<const mission*> rows() const;       // in the table's order

    static void describe(Describe<missionTable>& d);
};

}  // namespace rollway
