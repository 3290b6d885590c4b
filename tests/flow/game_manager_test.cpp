/*
 * Puts one running controller through a game's turning points and checks what it leaves in the
 * prefs store, on the panels and in the log. The run's score enters in two ways: the death routine
 * copies it from the controller into the store, and the unlock check reads it back from there, so
 * some tests write the stored key directly. The controller and the menu are held in static
 * instances, so a test that builds a second world has to register the outer ones again. The
 * end-of-run panels appear only after a wait in game time, which is why tests step the world
 * between the trigger and the check.
 */
#include <ostream>
// The game flow controller: best score, unlocks, pause and the end-of-run routines.

#include "FlowFixture.h"

#include "platform/core/Log.h"

namespace rollway::test {
namespace {

using GameFlow = FlowFixture;

TEST_F(GameFlow, ASecondControllerRemovesItselfAndTheFirstKeepsItsState) {
    game->score = 77;
    ObjectRef second = world.engine().createObject("game2");
    second->add<gameManager>();
    world.frames(1);
    // The reference turns false once its object has been destroyed, which has happened by the end
    // of the frame.
    EXPECT_FALSE(second);
    EXPECT_TRUE(gameManager::Instance.is(game));
    EXPECT_EQ(gameManager::Instance->score, 77);
}

TEST_F(GameFlow, FirstMenuStartStoresZeroAndLeavesTheLabelAlone) {
    EXPECT_EQ(store().printed("HighScore"), "0");   // the menu started during SetUp on a fresh store
    {
        // The flow controller's own part, on another fresh store: the menu's label is not its
        // to write while there is no best yet.
        TestWorld fresh;
        ObjectRef label = fresh.engine().createObject("label");
        label->add<Text>().text = "HighScore: -";
        ObjectRef menuObject = fresh.engine().createObject("menu");
        menuObject->setActive(false);   // registered by hand, not started
        auto& idle = menuObject->add<mainMenuManager>();
        idle.HighScore_text = Ref<Text>(label->find<Text>());
        // This replaces the fixture's menu in the static instance, and the controller is replaced
        // in the same way below. Both last beyond this block.
        mainMenuManager::instance.set(&idle);
        ObjectRef gameObject = fresh.engine().createObject("game");
        gameObject->setActive(false);   // likewise: the outer world's controller stays registered elsewhere
        auto& flow = gameObject->add<gameManager>();
        gameManager::Instance.set(&flow);
        flow.getPrefs_HighScore();
        EXPECT_EQ(fresh.engine().prefs().printed("HighScore"), "0");
        EXPECT_EQ(label->find<Text>()->text, "HighScore: -");
    }
    // The second world is gone by now, so the static instances must point at the fixture's objects
    // again before the controller looks for the menu's label.
    mainMenuManager::instance.set(menu);
    gameManager::Instance.set(game);
    store().setInt("HighScore", 340);
    game->getPrefs_HighScore();
    EXPECT_EQ(game->highScore(), 340);
    EXPECT_EQ(menu->HighScore_text.get()->text, "HighScore: 340");
}

// The best starts at 0 and only has to be beaten, so a score of 1 is enough.
TEST_F(GameFlow, FirstRunWithAnyScoreIsANewBest) {
    game->setPrefs_HighScore(1);
    EXPECT_EQ(store().getInt("HighScore"), 1);
    EXPECT_EQ(store().getInt("Score"), 1);
    EXPECT_TRUE(ui->newRecordImage_Object.activeSelf());
}

TEST_F(GameFlow, AScoreEqualToTheBestIsNoNewBestButIsStillStoredAsTheRunScore) {
    game->setPrefs_HighScore(50);
    // The first call turned the record image on. It is hidden by hand so that the equal score
    // would be caught showing it again.
    ui->newRecordImage_Object.setActive(false);
    game->setPrefs_HighScore(50);
    EXPECT_FALSE(ui->newRecordImage_Object.activeSelf());
    EXPECT_EQ(store().getInt("Score"), 50);
    EXPECT_EQ(game->highScore(), 50);
}

// 60 beats the stored 10 but not the 80 held in memory, so the stored value stays at 10.
TEST_F(GameFlow, TheInMemoryBestIsComparedNotTheStoredValue) {
    game->setPrefs_HighScore(80);
    store().setInt("HighScore", 10);  // someone else lowered the stored value
    game->setPrefs_HighScore(60);
    EXPECT_EQ(store().getInt("HighScore"), 10);
}

// Both limits are strict: 100 fails against a best of 0 while 101 passes, and 200 fails against a
// best of 200 while 201 passes.
TEST_F(GameFlow, NewHighscoreNeedsMoreThanAHundredAndMoreThanTheBest) {
    struct Case { int best, score; bool expected; };
    for (Case c : {Case{0, 100, false}, Case{0, 101, true}, Case{200, 200, false}, Case{200, 201, true}}) {
        game->setPrefs_HighScore(0);
        if (c.best) game->setPrefs_HighScore(c.best);
        game->score = c.score;
        EXPECT_EQ(game->newHighscoreAchieved(), c.expected) << c.best << " vs " << c.score;
    }
}

// One stored run score and the unlocks expected from it. The announced name is that of an entry
// unlocked by this very call, not of one that was open before.
struct UnlockCase {
    const char* name;
    int storedScore;
    bool jungleAlready;
    bool jungle, train;
    const char* announced;
};
// Names the case in test listings.
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }


// Joins the flow fixture to the parameter interface, so each row runs as its own test with its own
// set-up and no unlocks carried over.
class Unlocks : public FlowFixture, public ::testing::WithParamInterface<UnlockCase> {};

// Traces the thresholds: 499 opens nothing, 500 opens jungle, and 1000 opens jungle and then
// train. With two opened at once the later name replaces the earlier, so train is announced.
TEST_P(Unlocks, ScoreGatedEntriesUnlockAtOrAboveTheirThreshold) {
    const UnlockCase& c = GetParam();
    store().setInt("Score", c.storedScore);
    if (c.jungleAlready) store().setInt("jungle", 1);
    game->unlockEnvByHighScore();
    EXPECT_EQ(store().getInt("jungle") == 1, c.jungle);
    EXPECT_EQ(store().getInt("train") == 1, c.train);
    EXPECT_EQ(game->unlockedEnvName_string, c.announced);
    EXPECT_EQ(game->is_newEnvUnlocked, std::string(c.announced) != "");
    // No score in the table may write a key for city.
    EXPECT_FALSE(store().hasKey("city"));
}

// The lambda at the end turns each row's name into part of the test's name, so names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, Unlocks,
    ::testing::Values(UnlockCase{"BelowBoth", 499, false, false, false, ""},
                      UnlockCase{"ExactlyTheFirst", 500, false, true, false, "jungle"},
                      UnlockCase{"BothAtOnceNamesTheLast", 1000, false, true, true, "train"},
                      UnlockCase{"AlreadyUnlockedIsNotAnnouncedAgain", 600, true, true, false, ""},
                      UnlockCase{"BatteryStopWithoutCrashTestsZero", 0, false, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFlow, UnlockLogsEachEntryAndTheFlag) {
    // Only lines logged after this mark count, which shuts out anything the set-up logged.
    std::size_t from = Log::history().size();
    store().setInt("Score", 500);
    game->unlockEnvByHighScore();
    EXPECT_TRUE(Log::containsSince("item price is: 500", from));
    EXPECT_TRUE(Log::containsSince("score is: 500", from));
    EXPECT_TRUE(Log::containsSince("<color=green>new env unlocked </color>jungle <color=yellow>env name </color> jungle", from));
    EXPECT_TRUE(Log::containsSince("is_newEnvUnlocked True", from));
}

// 5000 is far above both thresholds, so the short list alone is what stops the unlocks.
TEST_F(GameFlow, ACatalogueOfFewerThanFiveEntriesUnlocksNothing) {
    catalogue->currentItem.resize(4);
    store().setInt("Score", 5000);
    game->unlockEnvByHighScore();
    EXPECT_FALSE(store().hasKey("jungle"));
    EXPECT_FALSE(game->is_newEnvUnlocked);
}

TEST_F(GameFlow, TheCatalogueStaysReadableAfterTheMenuIsGone) {
    // The frame that follows lets the destruction happen, so the unlock check has to work from
    // entries that outlast the catalogue's object.
    world.engine().destroy(catalogue->gameObject());
    world.frames(1);
    store().setInt("Score", 1000);
    game->unlockEnvByHighScore();
    EXPECT_EQ(game->unlockedEnvName_string, "train");
}

// The same call pauses and resumes, so the second one must undo the first: time scale from 0 back
// to 1, and the in-game panel shown again.
TEST_F(GameFlow, PauseTogglesPanelsAndTimeScale) {
    game->PauseGame();
    EXPECT_TRUE(game->isPaused);
    EXPECT_EQ(world.engine().time().timeScale, 0);
    EXPECT_TRUE(ui->pauseGamePanel.activeSelf());
    EXPECT_FALSE(ui->inGamePanel.activeSelf());
    game->PauseGame();
    EXPECT_FALSE(game->isPaused);
    EXPECT_EQ(world.engine().time().timeScale, 1);
    EXPECT_TRUE(ui->inGamePanel.activeSelf());
}

// The score is stored at once and only the panel waits. A second with the time scale at 0 must not
// use up any of that wait.
TEST_F(GameFlow, DeathRoutineStoresTheScoreAndShowsGameOverAfterPointThreeSecondsOfGameTime) {
    game->score = 42;
    game->active_DeathState();
    EXPECT_EQ(store().getInt("Score"), 42);
    world.engine().time().timeScale = 0;
    seconds(1);
    EXPECT_FALSE(ui->gameOverPanel.activeSelf());
    world.engine().time().timeScale = 1;
    // With frames of a sixtieth of a second, 0.3 seconds is 18 frames: 17 fall just short and 19
    // are just past.
    world.frames(17);
    EXPECT_FALSE(ui->gameOverPanel.activeSelf());
    world.frames(2);
    EXPECT_TRUE(ui->gameOverPanel.activeSelf());
    EXPECT_FALSE(ui->inGamePanel.activeSelf());
}

TEST_F(GameFlow, BatteryDeathShowsTheBatteryPanel) {
    game->active_DeathStateOnBatteryOver();
    seconds(0.35f);
    EXPECT_TRUE(ui->BatteryOverGameOverPanel.activeSelf());
    EXPECT_FALSE(ui->gameOverPanel.activeSelf());
}

// Once a level counts as completed, neither way of dying may store a score or bring up a panel.
TEST_F(GameFlow, DeathAfterLevelCompletionHasBegunDoesNothing) {
    game->score = 9;
    game->active_LevelCompletionState();
    EXPECT_TRUE(game->isLevelCompleted);
    // Zeroed so that a death routine storing the run's 9 would show up.
    store().setInt("Score", 0);
    game->active_DeathState();
    game->active_DeathStateOnBatteryOver();
    seconds(0.5f);
    EXPECT_EQ(store().getInt("Score"), 0);
    EXPECT_FALSE(ui->gameOverPanel.activeSelf());
    EXPECT_FALSE(ui->BatteryOverGameOverPanel.activeSelf());
    EXPECT_FALSE(ui->inGamePanel.activeSelf());
}

// Neither value is saved by the test itself, so finding them through a second store shows that
// leaving the game wrote them out.
TEST_F(GameFlow, ExitGameLeavesEveryValueFlushed) {
    store().setInt("Coins", 31);
    store().setString("selected_env", "desert");
    game->exitGame();
    EXPECT_TRUE(world.engine().quitRequested());
    PrefsStore onDisk(data.path());
    EXPECT_EQ(onDisk.getInt("Coins"), 31);
    EXPECT_EQ(onDisk.getString("selected_env"), "desert");
}

TEST_F(GameFlow, RetryDropsTheUnbankedRunCoins) {
    wallet->levelCoins = 12;
    game->retryLevel(2);
    EXPECT_EQ(wallet->levelCoins, 0);
    EXPECT_TRUE(ui->loadinPanel_inGame.activeSelf());
}

// The reasons have an order: a new unlock comes before the battery, and the battery before a
// collision. The first row sets all three and expects only the congratulations.
TEST_F(GameFlow, DeclineBranches) {
    struct Case { bool unlocked, battery, collision; const char* shown; };
    for (Case c : {Case{true, true, true, "congrats"}, Case{false, true, true, "batteryOver"},
                   Case{false, false, true, "gameOver"}, Case{false, false, false, ""}}) {
        // The rows share one set of panels, so whatever the last row opened is closed first.
        for (const ObjectRef& p : {ui->Congratulations_Panel, ui->BatteryOverGameOverPanel, ui->gameOverPanel})
            p.setActive(false);
        ui->revivePanel_Object.setActive(true);
        game->is_newEnvUnlocked = c.unlocked;
        game->gameOver_reasonBattery = c.battery;
        game->gameOver_reasonCollision = c.collision;
        ui->deactive_revivePanel();
        seconds(0.4f);
        EXPECT_FALSE(ui->revivePanel_Object.activeSelf());
        // Each panel is compared by its object's name, which checks that the expected one is open
        // and also that the other two are closed.
        for (const ObjectRef& p : {ui->Congratulations_Panel, ui->BatteryOverGameOverPanel, ui->gameOverPanel})
            EXPECT_EQ(p.activeSelf(), p.name() == c.shown) << p.name() << " for case " << c.shown;
    }
}

// The unlock is shown first, with its name in capitals. Closing it clears the flag and the name,
// after which the collision leads to the usual game-over panel once the wait is over.
TEST_F(GameFlow, ClosingTheCongratulationsClearsTheFlagThenFollowsTheReason) {
    game->is_newEnvUnlocked = true;
    game->unlockedEnvName_string = "train";
    game->gameOver_reasonCollision = true;
    ui->ShowCongoPanel();
    EXPECT_EQ(ui->congratulationsPanel_EnvName_text.get()->text, "TRAIN");
    ui->HideCongoPanel();
    EXPECT_FALSE(game->is_newEnvUnlocked);
    EXPECT_EQ(ui->congratulationsPanel_EnvName_text.get()->text, "");
    seconds(0.4f);
    EXPECT_TRUE(ui->gameOverPanel.activeSelf());
}

// The reset hides the quit panel but leaves the toggle's own record of being open. The next call
// therefore only brings that record back in line, and it takes one more to show the panel.
TEST_F(GameFlow, ConfirmationTogglesAreNotResetByThePanelReset) {
    ui->quitPanel();
    EXPECT_TRUE(ui->quitPanel_inGame.activeSelf());
    ui->deactive_AllPanelsExceptsControls();
    EXPECT_FALSE(ui->quitPanel_inGame.activeSelf());
    ui->quitPanel();  // state was "open": this closes it
    EXPECT_FALSE(ui->quitPanel_inGame.activeSelf());
    ui->quitPanel();
    EXPECT_TRUE(ui->quitPanel_inGame.activeSelf());
}

// Banking moves the five coins into the wallet and zeroes the run's count, yet the label goes on
// showing 5. It changes when the next coin is added, and then shows 1 because the count began
// again from zero.
TEST_F(GameFlow, RevivePanelBanksTheRunCoinsAndKeepsTheLabel) {
    for (int i = 0; i < 5; ++i) wallet->addCoins();
    ui->active_revivePanel();
    EXPECT_EQ(prefsManager::coins, 5);
    EXPECT_EQ(wallet->levelCoins, 0);
    EXPECT_EQ(ui->inGameCoins_Text.get()->text, "5");
    EXPECT_EQ(PrefsStore(data.path()).getInt("Coins"), 5);  // flushed
    wallet->addCoins();
    EXPECT_EQ(ui->inGameCoins_Text.get()->text, "1");
}

}  // namespace
}  // namespace rollway::test
