// The order in which the engine calls behaviours, and what it skips.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Probe.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

class Lifecycle : public ::testing::Test {
protected:
    // The journal outlives each test's world, so entries from an earlier test must go first.
    void SetUp() override { journal().clear(); }
    // Clearing drops the entries of all probes, not just the new one, so make the probes before
    // running the frames whose entries you want to read.
    Probe& probe(const std::string& label, ObjectRef parent = {}) {
        ObjectRef o = world.engine().createObject(label, parent);
        auto& p = o->add<Probe>();
        p.label = label;
        journal().clear();  // add() ran "created" before the label was set
        return p;
    }
    TestWorld world;
};

TEST_F(Lifecycle, FirstFrameRunsStartThenPhysicsFrameAfterInCreationOrder) {
    probe("a");
    probe("b");
    // A 0.02 s frame holds exactly one physics step, so each hook appears once per probe. All
    // probes finish one phase before the next phase begins.
    world.frames(1, 0.02f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.started", "b.started", "a.physics", "b.physics", "a.frame",
                                                   "b.frame", "a.after", "b.after"}));
}

// Makes a probe "n" once, from the hook named by `when`.
class lifecycleSpawner : public Behaviour {
    ROLLWAY_BEHAVIOUR(lifecycleSpawner)
public:
    std::string when;
    void started() override { spawnIf("started"); }
    void physicsStep() override { spawnIf("physics"); }
    void frame() override { spawnIf("frame"); }
    // Sets the label before attaching, so the creation is logged as "n.created" rather than under
    // the default label.
    void spawn() {
        auto p = std::make_shared<Probe>();
        p->label = "n";
        engine().createObject("n")->attach(p);
    }
    static void describe(Describe<lifecycleSpawner>&) {}

private:
    // Empties the name before spawning: the physics and frame hooks come again and would otherwise
    // make another probe each time.
    void spawnIf(const char* hook) {
        if (when != hook) return;
        when.clear();
        spawn();
    }
};
ROLLWAY_REGISTER(lifecycleSpawner)

TEST_F(Lifecycle, ABehaviourCreatedDuringAFrameHasItsFirstFrameStepInTheNext) {
    // Created wherever a frame makes things: a queued action, a physics step, a start, a
    // frame step; or shown for the first time.
    struct Case { const char* when; bool startsAtOnce; };
    // Only a probe made in the frame step has missed that frame's starts, so it starts one frame
    // later than the others.
    for (Case c : {Case{"action", true}, Case{"physics", true}, Case{"started", true}, Case{"frame", false},
                   Case{"shown", true}}) {
        TestWorld fresh;
        auto& spawner = fresh.engine().createObject("spawner")->add<lifecycleSpawner>();
        // Every case has this hidden probe, also labelled "n", but only "shown" activates it. The
        // single "n.created" expected below thus also proves that it stays silent in the other
        // cases.
        ObjectRef hidden = fresh.engine().createObject("n");
        hidden->setActive(false);
        auto p = std::make_shared<Probe>();
        p->label = "n";
        hidden->attach(p);   // created when first shown
        // Copied into a std::string so that the comparisons below look at the text, not at
        // pointers.
        std::string when = c.when;
        // The "started" case must skip this frame, or the spawner's only start would pass before
        // its trigger is set.
        if (when != "started") fresh.frames(1, 0.02f);   // the spawner has started
        if (when == "action") fresh.engine().actions().post([&spawner] { spawner.spawn(); });
        else if (when == "shown") fresh.engine().actions().post([hidden] { hidden.setActive(true); });
        else spawner.when = c.when;
        journal().clear();
        fresh.frames(1, 0.02f);
        auto seen = [](const char* entry) { return std::count(journal().begin(), journal().end(), entry); };
        EXPECT_EQ(seen("n.created"), 1) << c.when;
        EXPECT_EQ(seen("n.started"), c.startsAtOnce ? 1 : 0) << c.when;
        EXPECT_EQ(seen("n.frame"), 0) << c.when;
        journal().clear();
        fresh.frames(1, 0.02f);
        // Over the two frames each probe starts once, and its first frame step falls in the
        // second.
        EXPECT_EQ(seen("n.started"), c.startsAtOnce ? 0 : 1) << c.when;
        EXPECT_EQ(seen("n.frame"), 1) << c.when;
    }
}

TEST_F(Lifecycle, ASceneBuiltDuringAFrameHasItsFirstFrameStepInTheNext) {
    world.assets().write("scenes/menu.json",
                         R"({"objects": [{"name": "n", "behaviours": [{"class": "Probe", "fields": {"label": "n"}}]}]})");
    // With three old probes and one new, the list shrinks in the middle of a frame. A frame step
    // that relied on a count of three taken earlier would reach "n" too soon.
    probe("a");
    probe("b");
    probe("c");
    world.frames(1);
    // The old scene's three go before the frame step, the new scene's one arrives.
    world.engine().actions().post([this] { ASSERT_TRUE(world.engine().loadSceneNow(1)); });
    journal().clear();
    world.frames(1);
    auto seen = [](const char* entry) { return std::count(journal().begin(), journal().end(), entry); };
    EXPECT_EQ(seen("a.destroyed") + seen("b.destroyed") + seen("c.destroyed"), 3);
    EXPECT_EQ(seen("a.frame") + seen("b.frame") + seen("c.frame"), 0);
    EXPECT_EQ(seen("n.started"), 1);
    EXPECT_EQ(seen("n.frame"), 0);
    journal().clear();
    world.frames(1);
    EXPECT_EQ(seen("n.frame"), 1);
}

TEST_F(Lifecycle, PhysicsStepsFollowAccumulatedGameTime) {
    Probe& a = probe("a");
    world.frames(1);  // start
    journal().clear();
    // 1/60 s frames against 0.02 s steps: 5 steps in 6 frames.
    world.frames(6);
    // Six frames add 0.1 s, which is five steps. The start frame's 1/60 s is shorter than a step
    // and is carried over, making about 0.1167 s in total: still five whole steps, with the rest
    // waiting.
    auto steps = std::count(journal().begin(), journal().end(), "a.physics");
    EXPECT_EQ(steps, 5);
    (void)a;
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivationAndSkippedWhileHidden) {
    ObjectRef parent = world.engine().createObject("parent");
    parent->setActive(false);
    ObjectRef child = world.engine().createObject("child", parent);
    // Adding to a hidden object does not run "created" yet, so the label can be set in time and
    // the probe() helper is not needed.
    auto& p = child->add<Probe>();
    p.label = "c";
    EXPECT_FALSE(child->activeInHierarchy());
    world.frames(2);
    EXPECT_TRUE(journal().empty());
    parent->setActive(true);
    // Activation runs "created" inside setActive() itself, before another frame; "started" waits
    // for that frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.created"}));
    world.frames(1);
    EXPECT_EQ(journal().at(1), "c.started");
}

TEST_F(Lifecycle, DestroyIsDeferredButHooksStopAtOnce) {
    Probe& a = probe("a");
    Probe& b = probe("b");
    world.frames(1);
    // Take the handle now: the reference `a` must not be used once the object is gone, whereas a
    // handle can still be tested.
    ObjectRef ref = a.gameObject();
    world.engine().destroy(ref);
    EXPECT_TRUE(ref);          // still there until the end of the frame
    journal().clear();
    world.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.frame"), 0);
    // Destruction comes last in the frame, after b's afterFrame entry.
    EXPECT_EQ(journal().back(), "a.destroyed");
    EXPECT_TRUE(b.alive());
}

TEST_F(Lifecycle, DestroyAfterDelayCountsGameTime) {
    Probe& a = probe("a");
    world.engine().destroy(a.gameObject(), 0.5f);
    ObjectRef ref = a.gameObject();
    world.engine().time().timeScale = 0;
    // 120 frames are two seconds of real time, far past the delay, but at time scale 0 no game
    // time passes.
    world.frames(120);
    EXPECT_TRUE(ref);
    world.engine().time().timeScale = 1;
    // 29 frames of 1/60 s make 0.483 s, just short of the delay; two more make 0.517 s. Avoiding
    // frame 30 itself keeps rounding from deciding the result.
    world.frames(29);
    EXPECT_TRUE(ref);
    world.frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DeadHandlesTestDeadAndCallsThroughThemDoNothing) {
    Probe& a = probe("a");
    Ref<Probe> ref(&a);
    ObjectRef obj = a.gameObject();
    world.engine().destroy(obj);
    world.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    obj.setActive(true);  // harmless
    EXPECT_FALSE(obj.activeInHierarchy());
    EXPECT_EQ(obj.name(), "");
    EXPECT_EQ(obj.position(), Vec3{});
    // A new object reusing the slot is not reached through the old handle.
    ObjectRef fresh = world.engine().createObject("fresh");
    EXPECT_FALSE(obj);
    EXPECT_TRUE(fresh);
}

TEST_F(Lifecycle, StaticInstanceKeepsDataReadableAfterItsObjectIsGone) {
    StaticInstance<Probe> instance;
    Probe& a = probe("a");
    a.count = 42;
    instance.set(&a);
    world.engine().destroy(a.gameObject());
    world.frames(1);
    // Two separate questions: the instance still holds its data, although the behaviour is no
    // longer alive.
    ASSERT_TRUE(instance);
    EXPECT_FALSE(instance.alive());
    EXPECT_EQ(instance->count, 42);
    instance->bump();  // harmless: no object is touched
    EXPECT_EQ(instance->count, 43);
    instance->startRoutine(Routine());  // ignored on a dead behaviour
    EXPECT_EQ(world.engine().routineCount(), 0u);
}

TEST_F(Lifecycle, FindWithTagSkipsInactiveAndDyingObjects) {
    ObjectRef a = world.engine().createObject("a");
    ObjectRef b = world.engine().createObject("b");
    ObjectRef c = world.engine().createObject("c");
    for (ObjectRef o : {a, b, c}) o->setTag("coin");
    a->setActive(false);
    // No frame runs after this, so b still exists and is skipped only because it is marked for
    // destruction.
    world.engine().destroy(b);
    EXPECT_EQ(world.engine().findWithTag("coin"), c);
    EXPECT_EQ(world.engine().findAllWithTag("coin").size(), 1u);
    EXPECT_FALSE(world.engine().findWithTag("none"));
}

TEST_F(Lifecycle, WorldTransformsComposeThroughParents) {
    ObjectRef parent = world.engine().createObject("parent");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalRotation(Quat::fromEuler({0, 90, 0}));
    ObjectRef child = world.engine().createObject("child", parent);
    child->setLocalPosition({0, 0, 1});
    // The parent's quarter turn about y carries the child's +z onto +x, so (0, 0, 1) becomes (1,
    // 0, 0), and adding the parent's (10, 0, 0) gives x = 11.
    Vec3 p = child->position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    child->setPosition({3, 4, 5});
    EXPECT_NEAR(child->position().y, 4, 1e-5);
    // Leaving the parent keeps the world position. The local x under the turned parent was -5, so
    // keeping the local position instead would give -5 here, not 3.
    child->setParent(nullptr);
    EXPECT_NEAR(child->position().x, 3, 1e-5);
}

}  // namespace
}  // namespace rollway::test
