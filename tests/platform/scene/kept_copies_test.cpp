// Copies of a kept template (Engine::keepCopies): destroyed, they are kept; the next copy is
// the same objects back as the file has them, with their hooks run again; a copy grown at
// run time is not kept; the kept copies go with their scene; a template holding a class that
// cannot be laid again is not kept.

#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Engine.h"
#include "support/TestWorld.h"
#include "platform/scene/Probe.h"

namespace rollway::test {

// Holds what it cannot be assigned: its copies cannot be laid again.
class Unassignable : public Behaviour {
    ROLLWAY_BEHAVIOUR(Unassignable)
public:
    std::unique_ptr<int> held;
    static void describe(Describe<Unassignable>&) {}
};
ROLLWAY_REGISTER(Unassignable)

namespace {

class KeptCopies : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* scene : {"splash", "menu", "game"})
            world.assets().write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
        world.assets().write("templates/crate.json", R"({"name": "Crate", "behaviours": [{"class": "Probe",
            "fields": {"label": "crate", "count": 2, "other": {"object": "Crate/Lid"}}}],
            "children": [{"name": "Lid", "active": false, "behaviours": [{"class": "Probe", "fields": {"label": "lid"}}]}]})");
        world.assets().write("templates/odd.json", R"({"name": "Odd", "behaviours": [{"class": "Unassignable"}]})");
        ASSERT_TRUE(engine().loadSceneNow(2)) << engine().lastLoadError();
        crate = engine().loadTemplate("crate");
        ASSERT_TRUE(engine().keepCopies(crate));
        journal().clear();
    }
    Engine& engine() { return world.engine(); }
    TestWorld world;
    TemplateRef crate;
};

TEST_F(KeptCopies, ADestroyedCopyIsLaidAgainAsTheFileHasItWithItsHooksRunAgain) {
    ObjectRef first = engine().instantiate(crate, {1, 2, 3}, Quat::identity());
    Object* root = first.get();
    Probe* probe = root->find<Probe>();
    world.frames(1);
    // Its life changes it: a count, a name, a place, a part shown.
    probe->count = 40;
    root->setName("Changed");
    root->child(0)->setActive(true);
    ObjectRef lid = root->child(0)->ref();
    world.frames(1);
    journal().clear();
    engine().destroy(first);
    world.frames(1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(lid);
    EXPECT_EQ(engine().keptCopies(crate), 1u);
    EXPECT_EQ(journal(), (std::vector<std::string>{"lid.destroyed", "crate.destroyed"}));

    journal().clear();
    ObjectRef again = engine().instantiate(crate, {7, 0, 0}, Quat::identity());
    ASSERT_EQ(again.get(), root) << "the same objects";
    EXPECT_NE(again, first) << "a new handle";
    EXPECT_EQ(root->name(), "Crate");
    EXPECT_EQ(root->position(), (Vec3{7, 0, 0}));
    EXPECT_FALSE(root->child(0)->activeSelf()) << "the part hidden again, as in the file";
    EXPECT_EQ(probe->count, 2);
    EXPECT_EQ(probe->other, root->child(0)) << "its reference aimed at its own part";
    world.frames(1);
    // As a new copy laid between frames: created at once, started and stepping in the next.
    EXPECT_EQ(journal(), (std::vector<std::string>{"crate.created", "crate.started", "crate.physics", "crate.frame",
                                                   "crate.after"}));
    EXPECT_EQ(engine().keptCopies(crate), 1u) << "no copy made";
}

TEST_F(KeptCopies, APartDestroyedDuringItsLifeComesBackWithIt) {
    ObjectRef copy = engine().instantiate(crate);
    Object* root = copy.get();
    Object* part = root->child(0);
    engine().destroy(part->ref());
    world.frames(1);
    EXPECT_TRUE(root->children().empty());
    engine().destroy(copy);
    world.frames(1);
    ASSERT_EQ(engine().instantiate(crate).get(), root);
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(root->child(0), part);
}

TEST_F(KeptCopies, ACopyGrownAtRunTimeIsNotKept) {
    ObjectRef copy = engine().instantiate(crate);
    copy->add<Probe>();
    engine().destroy(copy);
    world.frames(1);
    EXPECT_EQ(engine().keptCopies(crate), 0u);
    ObjectRef next = engine().instantiate(crate);
    EXPECT_EQ(next->behaviours().size(), 1u) << "a fresh copy, as the file has it";
    EXPECT_EQ(engine().keptCopies(crate), 1u);
}

TEST_F(KeptCopies, TheKeptCopiesGoWithTheirScene) {
    engine().destroy(engine().instantiate(crate));
    ObjectRef live = engine().instantiate(crate);
    world.frames(1);
    EXPECT_EQ(engine().keptCopies(crate), 2u);
    ASSERT_TRUE(engine().loadSceneNow(2));
    EXPECT_FALSE(live);
    EXPECT_EQ(engine().keptCopies(crate), 0u);
    EXPECT_EQ(engine().instantiate(crate)->name(), "Crate");
    EXPECT_EQ(engine().keptCopies(crate), 0u) << "not kept until asked again";
}

TEST_F(KeptCopies, ATemplateHoldingAClassThatCannotBeLaidAgainIsNotKept) {
    EXPECT_FALSE(engine().keepCopies(engine().loadTemplate("odd")));
    EXPECT_FALSE(engine().keepCopies(TemplateRef()));
}

}  // namespace
}  // namespace rollway::test
