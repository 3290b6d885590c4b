// Timed routines and delayed calls against game time and the time scale.

#include <gtest/gtest.h>

#include <algorithm>

#include "Probe.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// A count of 1 proves the body started and 2 that it came back from the wait. The probe is taken
// by reference, so it must live as long as the routine can still resume.
Routine waitThenBump(Probe& p, float seconds) {
    p.count = 1;
    co_await WaitSeconds{seconds};
    p.count = 2;
}

// Has no end of its own. Counting before the wait means the start itself adds 1 and each later
// resumption adds one more.
Routine everyFrame(Probe& p) {
    for (;;) {
        ++p.count;
        co_await NextFrame{};
    }
}

class Routines : public ::testing::Test {
protected:
    Probe& make() {
        ObjectRef o = world.engine().createObject("owner");
        return o->add<Probe>();
    }
    TestWorld world;
};

TEST_F(Routines, RunsAtOnceUpToTheFirstWaitThenResumesWhenGameTimeHasPassed) {
    Probe& p = make();
    p.startRoutine(waitThenBump(p, 0.3f));
    EXPECT_EQ(p.count, 1);
    // The two checks bracket the 0.3 s wait, pending after 17 frames and over by 19, so rounding
    // in the summed frame times cannot upset the test.
    world.frames(17);
    EXPECT_EQ(p.count, 1);
    world.frames(2);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(world.engine().routineCount(), 0u);
}

TEST_F(Routines, GameTimeWaitsStandStillAtTimeScaleZeroWhileFrameWaitsGoOn) {
    Probe& waiting = make();
    Probe& ticking = make();
    waiting.startRoutine(waitThenBump(waiting, 0.1f));
    ticking.startRoutine(everyFrame(ticking));
    world.engine().time().timeScale = 0;
    world.frames(100);
    EXPECT_EQ(waiting.count, 1);
    // One count from the start plus one for each of the 100 frames run at scale zero.
    EXPECT_EQ(ticking.count, 101);
    world.engine().time().timeScale = 1;
    world.frames(7);
    EXPECT_EQ(waiting.count, 2);
}

TEST_F(Routines, EndWithTheirObject) {
    Probe& p = make();
    p.startRoutine(everyFrame(p));
    world.frames(3);
    // Copied out now because the probe is freed with its object and must not be read after the
    // destroy.
    int seen = p.count;
    world.engine().destroy(p.gameObject());
    world.frames(3);
    EXPECT_EQ(world.engine().routineCount(), 0u);
    // At most one count at the start and one for each of the three frames.
    EXPECT_LE(seen, 4);
}

TEST_F(Routines, DelayedCallsGoByNameThroughTheClassTable) {
    Probe& p = make();
    p.invoke("bump", 0.5f);
    p.invoke("nonsense", 0.1f);   // logged, ignored
    p.invoke("add", 0.1f);        // needs an argument: logged, ignored
    // Both ignored calls, due at 0.1 s, fall within these 29 frames, while the 0.5 s call is still
    // pending.
    world.frames(29);
    EXPECT_EQ(p.count, 0);
    world.frames(2);
    EXPECT_EQ(p.count, 1);
    EXPECT_TRUE(Log::containsSince("has no method 'nonsense'", 0));
}

TEST_F(Routines, DelayedCallsWaitOutAPauseAndDieWithTheirObject) {
    journal().clear();
    Probe& p = make();
    Probe& q = make();
    p.label = "p";
    q.label = "q";
    p.invoke("bump", 0.1f);
    q.invoke("bump", 0.1f);
    world.engine().time().timeScale = 0;
    world.frames(60);
    EXPECT_EQ(p.count, 0);
    // Destroyed while its call is still pending, since no game time has passed yet.
    world.engine().destroy(q.gameObject());
    world.engine().time().timeScale = 1;
    world.frames(10);
    // q is freed with its object: only the journal can say that its call never came.
    auto calls = [](const std::string& entry) { return std::count(journal().begin(), journal().end(), entry); };
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(calls("p.bump"), 1);
    EXPECT_EQ(calls("q.bump"), 0);
}

}  // namespace
}  // namespace rollway::test
