/*
 * Gives the scene loader the mission rows' fields and gathers the rows from the table object's
 * direct children.
 */
#include "world/missions.h"

#include "platform/scene/Singleton.h"

namespace rollway {

void mission::describe(Describe<mission>& d) {
    d.field("kind", &mission::kind)
        .field("target", &mission::target)
        .field("reward", &mission::reward)
        .field("caption", &mission::caption)
        .field("env", &mission::env);
}

StaticInstance<missionTable> missionTable::instance;

void missionTable::created() { claimInstance(*this, instance); }

std::vector<const mission*> missionTable::rows() const {
    std::vector<const mission*> out;
    // Children without a mission, or with a target of zero or less, are skipped, so a row's index
    // can differ from its child's; the pointers stay owned by the children.
    for (Object* child : object()->children())
        if (const mission* m = child->find<mission>(); m && m->target > 0) out.push_back(m);
    return out;
}

void missionTable::describe(Describe<missionTable>& d) { d.instance(&instance); }

ROLLWAY_REGISTER(mission)
ROLLWAY_REGISTER(missionTable)

}  // namespace rollway
