/*
 * Records hook calls as "label.hook" entries, in the order the engine makes them. The label is
 * read at the moment of each call, so a probe added first and labelled afterwards logs its
 * creation as "?.created". The described fields and methods let scene and template files fill in a
 * probe by name.
 */
#pragma once
// A behaviour that writes every hook it receives into a shared journal, so tests can
// check the engine's order of calls.

#include <string>
#include <vector>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Engine.h"

namespace rollway::test {

// Being inline, the function has one list for the entire test program; entries stay until a test
// clears them.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public Behaviour {
    ROLLWAY_BEHAVIOUR(Probe)
public:
    std::string label = "?";
    int count = 0;
    ObjectRef other;
    Ref<Probe> peer;
    TemplateRef copy;
    std::vector<std::int32_t> numbers;

    void created() override { journal().push_back(label + ".created"); }
    void started() override { journal().push_back(label + ".started"); }
    void physicsStep() override { journal().push_back(label + ".physics"); }
    void frame() override { journal().push_back(label + ".frame"); }
    void afterFrame() override { journal().push_back(label + ".after"); }
    void destroyed() override { journal().push_back(label + ".destroyed"); }

    void bump() {
        ++count;
        journal().push_back(label + ".bump");
    }
    // Unlike bump(), leaves no journal entry.
    void add(std::int32_t n) { count += n; }

    static void describe(Describe<Probe>& d) {
        d.field("label", &Probe::label)
            .field("count", &Probe::count)
            .field("other", &Probe::other)
            .field("peer", &Probe::peer)
            .field("copy", &Probe::copy)
            .field("numbers", &Probe::numbers)
            .method("bump", &Probe::bump)
            .method("add", &Probe::add);
    }
};

}  // namespace rollway::test
