// Handles to scene objects and behaviours: a handle to something destroyed stays dead for
// good, whoever takes its slot next, and each engine keeps its own slot table.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Probe.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

TEST(SlotTable, AFreedSlotIsReusedUnderANewGeneration) {
    Slots slots;
    int a = 0, b = 0;   // stand-ins: the table only keeps the addresses
    auto* objectA = reinterpret_cast<Object*>(&a);
    auto* objectB = reinterpret_cast<Object*>(&b);
    Slots::Claim first = slots.acquire(objectA);
    EXPECT_EQ(slots.lookup(first.index, first.generation), objectA);
    EXPECT_TRUE(slots.owns(first.index, first.generation, objectA));
    slots.release(first.index);
    EXPECT_EQ(slots.lookup(first.index, first.generation), nullptr);
    EXPECT_FALSE(slots.owns(first.index, first.generation, objectA));
    Slots::Claim second = slots.acquire(objectB);
    ASSERT_EQ(second.index, first.index);
    EXPECT_NE(second.generation, first.generation);
    EXPECT_EQ(slots.lookup(first.index, first.generation), nullptr);
    EXPECT_EQ(slots.lookup(second.index, second.generation), objectB);
    EXPECT_FALSE(slots.owns(second.index, second.generation, objectA));
    EXPECT_EQ(slots.lookup(second.index + 1, second.generation), nullptr);   // past the end
    EXPECT_EQ(slots.liveCount(), 1u);
}

// How a test comes by the handle it later finds dead: each way the engine hands one out.
struct HeldBy {
    const char* name;
    // Makes the thing, returns the object to destroy and a check that the handle is dead.
    std::function<std::pair<ObjectRef, std::function<bool()>>(Engine&)> make;
};

class DeadHandles : public ::testing::TestWithParam<HeldBy> {
protected:
    DeadHandles() {
        world.assets().write("templates/crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}]})");
    }
    TestWorld world;
};

TEST_P(DeadHandles, StayDeadAfterTheirSlotIsReused) {
    Engine& e = world.engine();
    auto [victim, dead] = GetParam().make(e);
    ASSERT_TRUE(victim);
    ASSERT_FALSE(dead());
    std::size_t live = e.slots().liveCount();
    e.destroy(victim);
    world.frames(1);
    ASSERT_TRUE(dead());
    std::size_t freed = live - e.slots().liveCount();
    ASSERT_GE(freed, 1u);
    // New objects take every slot the victim's tree gave back; the old handle finds none of them.
    std::size_t table = e.slots().size();
    std::vector<ObjectRef> successors;
    for (std::size_t i = 0; i < freed; ++i) successors.push_back(e.createObject("successor"));
    ASSERT_EQ(e.slots().size(), table);
    EXPECT_TRUE(dead());
    EXPECT_FALSE(victim);
    EXPECT_EQ(victim.name(), "");
    victim.setActive(false);   // harmless, and reaches no successor
    for (const ObjectRef& s : successors) {
        EXPECT_TRUE(s.activeSelf());
        EXPECT_FALSE(s == victim);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, DeadHandles,
    ::testing::Values(
        HeldBy{"CreatedObject",
               [](Engine& e) {
                   ObjectRef o = e.createObject("a");
                   return std::pair{o, std::function<bool()>([o] { return !o && o.get() == nullptr; })};
               }},
        HeldBy{"TemplateCopy",
               [](Engine& e) {
                   ObjectRef o = e.instantiate(e.loadTemplate("crate"));
                   return std::pair{o, std::function<bool()>([o] { return !o; })};
               }},
        HeldBy{"ChildOfADestroyedParent",
               [](Engine& e) {
                   ObjectRef parent = e.createObject("parent");
                   ObjectRef child = e.createObject("child", parent);
                   return std::pair{parent, std::function<bool()>([child] { return !child; })};
               }},
        HeldBy{"BehaviourRef",
               [](Engine& e) {
                   ObjectRef o = e.createObject("a");
                   Ref<Probe> probe(&o->add<Probe>());
                   return std::pair{o, std::function<bool()>([probe] { return !probe && !probe.gameObject(); })};
               }}),
    [](const ::testing::TestParamInfo<HeldBy>& info) { return std::string(info.param.name); });

TEST(Handles, CreationAndCopiesHandBackLiveHandles) {
    TestWorld world;
    world.assets().write("templates/crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}]})");
    Engine& e = world.engine();
    ObjectRef parent = e.createObject("parent");
    ObjectRef child = e.createObject("child", parent);
    ObjectRef copy = e.instantiate(e.loadTemplate("crate"), {0, 0, 7}, {}, parent);
    ASSERT_TRUE(parent && child && copy);
    EXPECT_EQ(child->parent(), parent.get());
    EXPECT_EQ(copy->parent(), parent.get());
    EXPECT_EQ(copy.name(), "Crate");
    EXPECT_EQ(copy->child(0)->name(), "Lid");
    EXPECT_FLOAT_EQ(copy.position().z, 7);
    EXPECT_EQ(copy, copy->ref());
    EXPECT_FALSE(e.instantiate(e.loadTemplate("missing")));   // logged; a dead handle
}

TEST(Handles, EachEngineHasItsOwnSlots) {
    TestWorld one, two;
    ObjectRef a = one.engine().createObject("a");
    ObjectRef b = two.engine().createObject("b");
    EXPECT_FALSE(a == b);   // the same first slot, in two tables
    EXPECT_EQ(one.engine().slots().liveCount(), 1u);
    one.engine().destroy(a);
    one.frames(1);
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(b.name(), "b");
    ObjectRef c = one.engine().createObject("c");   // takes a's slot in its own table
    EXPECT_EQ(b.name(), "b");
    EXPECT_EQ(c.name(), "c");
    EXPECT_EQ(two.engine().slots().liveCount(), 1u);
}

}  // namespace
}  // namespace rollway::test
