// The missions: each kind's counting through the tracker, across a revive (the same run)
// and a retry (a new run), none while paused; a completion paying once and handing out the
// next row; the multiplier's steps; stored values the book never writes.

#include <gtest/gtest.h>

#include "economy/prefsManager.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"
#include "world/missionBook.h"
#include "world/missionTracker.h"
#include "world/missions.h"

namespace rollway::test {
namespace {

// Feeds events to missionTracker's static calls and checks what lands in the book's slots, the
// coins and the stored preferences. Each test lays out its table through build, which also starts
// the first run; startRun then stands for a retry, since it replaces the tracker while the table
// and the preferences stay. Rows past the third wait for a slot to come free, and targets of 1000
// keep a row from completing by accident. Two tests also use missionBook directly, for the
// multiplier's steps and for books opened over hand-written stores.
struct Row { const char* kind; std::int32_t target, reward; const char* env; };

class Missions : public ::testing::Test {
protected:
    // A world exists before the test body starts; a test that needs several new players calls
    // fresh() again.
    Missions() { fresh(); }

    // A new player: an empty data folder, a new launch.
    void fresh() {
        // The world goes first: replacing dataOwned under a live world would take away the folder
        // it was opened on.
        worldOwned.reset();
        dataOwned = std::make_unique<TempDir>();
        worldOwned = std::make_unique<TestWorld>(dataOwned->path());
    }

    // A table of `rows`, and a run: a tracker started in `env`.
    void build(std::initializer_list<Row> rows, const char* env = "city") {
        Engine& e = world().engine();
        // coins is static and outlives the world, so an earlier payout would otherwise add to this
        // test's.
        prefsManager::coins = 0;
        e.createObject("prefs")->add<prefsManager>();
        // Stored before startRun, because the first run already counts towards envRuns.
        e.prefs().setString("selected_env", env);
        ObjectRef table = e.createObject("Missions");
        table->add<missionTable>();
        int i = 0;
        for (const Row& r : rows) {
            // Rows become children of the table in list order, and that zero-based order is the
            // index stored for a slot: the fourth row is 3.
            mission& m = e.createObject("Mission" + std::to_string(i++), table)->add<mission>();
            m.kind = r.kind;
            m.target = r.target;
            m.reward = r.reward;
            m.caption = r.kind;
            m.env = r.env;
        }
        startRun();
    }
    // A run is one load of the game scene: a fresh tracker (a retry makes another).
    void startRun() {
        // The first call finds no live tracker and skips this. On a retry a frame passes after the
        // destroy, before the new tracker is added.
        if (missionTracker* old = missionTracker::instance.live()) world().engine().destroy(old->gameObject());
        world().frames(1);
        tracker = &world().engine().createObject("Tracker")->add<missionTracker>();
        world().frames(1);
    }
    // Reads through the current tracker, so build must have run.
    std::int32_t progress(int slot) { return tracker->book()->slot(slot).progress; }
    std::string kindIn(int slot) { return tracker->book()->slot(slot).row->kind; }

    // Declared before worldOwned: members are destroyed in reverse order, so the world closes
    // before its folder goes.
    std::unique_ptr<TempDir> dataOwned;
    std::unique_ptr<TestWorld> worldOwned;
    TestWorld& world() { return *worldOwned; }
    const std::filesystem::path& dataPath() { return dataOwned->path(); }
    // Not owned; startRun points it at the new tracker, and an older copy is stale after a retry.
    missionTracker* tracker = nullptr;
};

struct CountCase {
    const char* kind;
    missionEvent event;
    float amount;           // per event
    int events;
    std::int32_t expected;  // slot 0's progress
};

// Targets of 1000 stay out of reach, as a completion would swap the row and reset its progress.
// Ten rolls of 0.4 give 4; cutting each one to whole units would give 0.
TEST_F(Missions, EachKindCountsItsOwnEvents) {
    const CountCase cases[] = {
        {"coins", missionEvent::coin, 1, 7, 7},
        {"coins", missionEvent::coin, 2, 3, 6},          // double coins count twice
        {"runCoins", missionEvent::coin, 1, 4, 4},
        {"batteries", missionEvent::battery, 1, 2, 2},
        {"ramps", missionEvent::ramp, 1, 3, 3},
        {"roll", missionEvent::rolled, 0.4f, 10, 4},     // whole units, the parts carried over
        {"batteries", missionEvent::coin, 1, 5, 0},      // another kind's event
        {"roll", missionEvent::rolled, 0, 10, 0},        // paused: the tyre rolls nothing
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " x" + std::to_string(c.events));
        // Progress is stored per player, so without a new one each case would start from the last
        // case's count.
        fresh();
        build({{c.kind, 1000, 10, ""}, {"ramps", 1000, 10, ""}, {"batteries", 1000, 10, ""}});
        for (int i = 0; i < c.events; ++i) missionTracker::count(c.event, c.amount);
        EXPECT_EQ(progress(0), c.expected);
    }
}

// runCoins keeps the highest count of a single run while coins adds the runs up: 40 and then 25
// leave 40 in slot 0 and 65 in slot 1.
TEST_F(Missions, ARunsCoinsGoOnAcrossARevivedTyreAndStartAgainWithARetryKeepingTheBest) {
    build({{"runCoins", 100, 10, ""}, {"coins", 1000, 10, ""}, {"ramps", 1000, 10, ""}});
    for (int i = 0; i < 30; ++i) missionTracker::count(missionEvent::coin);
    // A revive is the same run: the tracker stays, so does its count.
    for (int i = 0; i < 10; ++i) missionTracker::count(missionEvent::coin);
    EXPECT_EQ(progress(0), 40);
    startRun();   // the retry
    for (int i = 0; i < 25; ++i) missionTracker::count(missionEvent::coin);
    EXPECT_EQ(tracker->runCoins, 25);
    EXPECT_EQ(progress(0), 40);      // the best run so far
    EXPECT_EQ(progress(1), 65);      // coins in all go on
}

TEST_F(Missions, AScoreWithoutAMagnetCountsUntilAMagnetIsTaken) {
    build({{"scoreNoMagnet", 1000, 10, ""}, {"coins", 1000, 10, ""}, {"ramps", 1000, 10, ""}});
    std::int32_t score = 0;
    // scored returns the new score, which has to be passed back in. At multiplier 1 each call adds
    // one, so 300 calls reach 300.
    for (int i = 0; i < 300; ++i) score = missionTracker::scored(score);
    EXPECT_EQ(progress(0), 300);
    // From here the score still climbs to 600, but the mission's progress holds at 300 for this
    // run.
    missionTracker::count(missionEvent::magnet);
    for (int i = 0; i < 300; ++i) score = missionTracker::scored(score);
    EXPECT_EQ(score, 600);
    EXPECT_EQ(progress(0), 300);
}

TEST_F(Missions, ARunInTheMissionsEnvironmentCountsOnceAndAnotherNot) {
    // A run counts when its tracker starts: build's own and the retry below make 2, still short of
    // the target of 3.
    build({{"envRuns", 3, 10, "snow"}, {"envRuns", 3, 10, "city"}, {"ramps", 1000, 10, ""}}, "snow");
    startRun();
    EXPECT_EQ(progress(0), 2);
    EXPECT_EQ(progress(1), 0);
}

TEST_F(Missions, ACompletedMissionPaysOnceAndTheNextRowTakesItsPlace) {
    build({{"batteries", 2, 150, ""}, {"ramps", 1000, 10, ""}, {"coins", 1000, 10, ""}, {"roll", 50, 20, ""}});
    missionTracker::count(missionEvent::battery);
    missionTracker::count(missionEvent::battery);
    EXPECT_EQ(prefsManager::coins, 150);
    EXPECT_EQ(kindIn(0), "roll");
    EXPECT_EQ(progress(0), 0);
    // The battery row has left its slot, so these events find no mission to count for.
    for (int i = 0; i < 5; ++i) missionTracker::count(missionEvent::battery);
    EXPECT_EQ(prefsManager::coins, 150);   // paid once
    // A second store on the same folder reads what has reached the disk, not the engine's values
    // in memory. No frame has run since the completion, so the save belongs to the completion
    // itself.
    PrefsStore onDisk(dataPath());
    EXPECT_EQ(onDisk.getInt("Coins"), 150);
    // Index 3 is the fourth row, "roll", the first one not yet handed out.
    EXPECT_EQ(onDisk.getInt("mission_slot0"), 3);
    EXPECT_EQ(onDisk.getInt("mission_done"), 1);
    EXPECT_TRUE(world().engine().prefs().unsaved().empty());
}

TEST_F(Missions, EveryThreeCompletedRaiseTheMultiplierByOneUpToTen) {
    const std::pair<std::int32_t, std::int32_t> steps[] = {{0, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {26, 9}, {27, 10},
                                                           {300, 10}, {-4, 1}};
    // The steps follow 1 + done / 3, held between 1 and 10: 5 gives 2, 26 gives 9, 27 gives 10,
    // and a negative count gives 1.
    for (auto [done, multiplier] : steps) EXPECT_EQ(missionBook::multiplierFor(done), multiplier) << done;
    build({{"ramps", 1, 0, ""}, {"ramps", 1, 0, ""}, {"ramps", 1, 0, ""}, {"coins", 1000, 0, ""}});
    missionTracker::count(missionEvent::ramp);   // all three ramp missions at once
    EXPECT_EQ(tracker->multiplier, 2);
    // Three completions make the multiplier 2, so one scoring step goes from 100 to 102.
    EXPECT_EQ(missionTracker::scored(100), 102);
}

TEST_F(Missions, StoredValuesTheBookNeverWritesReadAsAbsent) {
    struct Case { const char* what; void (*write)(PrefsStore&); std::int32_t slot0, progress0, done; };
    const Case cases[] = {
        {"nothing stored", [](PrefsStore&) {}, 0, 0, 0},
        {"a slot as text", [](PrefsStore& s) { s.setString("mission_slot0", "2"); }, 0, 0, 0},
        {"a row past the table", [](PrefsStore& s) { s.setInt("mission_slot0", 40); s.setInt("mission_progress0", 5); }, 0, 0, 0},
        {"a negative progress", [](PrefsStore& s) { s.setInt("mission_slot0", 1); s.setInt("mission_progress0", -9); }, 1, 0, 0},
        {"two slots on one row", [](PrefsStore& s) { s.setInt("mission_slot0", 1); s.setInt("mission_slot1", 1); }, 1, 0, 0},
        {"a negative count done", [](PrefsStore& s) { s.setInt("mission_done", -3); }, 0, 0, 0},
        {"what it wrote", [](PrefsStore& s) {
             s.setInt("mission_slot0", 2); s.setInt("mission_progress0", 7); s.setInt("mission_done", 5); }, 2, 7, 5},
    };
    // Four rows for three slots leave one spare, so a slot that loses its stored row still has
    // another to take.
    build({{"coins", 100, 0, ""}, {"ramps", 100, 0, ""}, {"roll", 100, 0, ""}, {"batteries", 100, 0, ""}});
    const missionTable& table = *missionTable::instance.live();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder and store; only the table is shared.
        TempDir folder;
        PrefsStore s(folder.path());
        c.write(s);
        // The values are written before this, since the book takes them in as it is built.
        missionBook book(s, table);
        EXPECT_EQ(book.slot(0).row_index, c.slot0);
        EXPECT_EQ(book.slot(0).progress, c.progress0);
        EXPECT_EQ(book.completed(), c.done);
        // No two slots may show the same row. With row 1 stored for both, slot 0 keeps it and slot
        // 1 must move to another.
        EXPECT_NE(book.slot(1).row_index, book.slot(0).row_index);
        EXPECT_NE(book.slot(2).row_index, book.slot(1).row_index);
        EXPECT_NE(book.slot(2).row_index, book.slot(0).row_index);
    }
}

TEST_F(Missions, TheLineReadsAsThePanelsShowIt) {
    build({{"runCoins", 500, 10, ""}, {"ramps", 5, 10, ""}, {"coins", 1000, 10, ""}});
    for (int i = 0; i < 340; ++i) missionTracker::count(missionEvent::coin);
    // Slot 0 reads as 1, as the line counts from one. The text ends in the kind because build
    // copies the kind into the caption.
    EXPECT_EQ(tracker->book()->line(0), "1 of 3: 340/500 runCoins");
    EXPECT_EQ(tracker->book()->line(1), "2 of 3: 0/5 ramps");
}

}  // namespace
}  // namespace rollway::test
