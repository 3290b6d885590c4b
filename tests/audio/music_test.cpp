// The background music at the game flow's moments: which piece plays after each kind of
// scene load, the pauses and stops of a run's end, and the music setting over them.

#include "AudioRig.h"

#include "app/ScriptRunner.h"
#include "flow/uiManager.h"

namespace rollway::test {
namespace {

using Music = AudioRig;

TEST_F(Music, MenuMusicUntilTapToStartThenGameMusicAlsoAcrossRetriesAndMenuMusicAfterTheHudsButton) {
    launch(1);
    EXPECT_EQ(musicState(), "MainMenu playing");
    // This pointer stays valid through the scene loads below, because the first manager survives
    // them and the copy in each new scene gives way.
    gameManager* game = gameManager::Instance.get();
    game->tapToStart();
    EXPECT_EQ(musicState(), "MainMenu paused");   // paused while the game scene loads
    settle();
    ASSERT_EQ(world.engine().currentScene(), 2);
    EXPECT_EQ(musicState(), "Game2 playing");

    game->retryLevel(2);
    // A retry stops the piece where tap to start merely paused it. The check comes before
    // settle(), so it sees the moment between the request and the finished load.
    EXPECT_EQ(musicState(), "Game2 stopped");
    settle();
    EXPECT_EQ(musicState(), "Game2 playing");

    // Fetched at the point of use: the HUD belongs to the game scene and is built again by each
    // load, so an earlier pointer would be stale after the retry.
    uiManager::Instance->mainMenu();
    EXPECT_EQ(musicState(), "Game2 stopped");
    settle();
    ASSERT_EQ(world.engine().currentScene(), 1);
    EXPECT_EQ(musicState(), "MainMenu playing");
}

TEST_F(Music, WithMusicOffEverySceneLoadEndsWithTheSourceStopped) {
    store().setInt("bgMusic", 0);
    store().flush();
    relaunch(1);
    // The source has no clip at all, since music was off from the start and no piece was ever
    // given to it.
    EXPECT_EQ(musicState(), "none stopped");
    gameManager::Instance->tapToStart();
    settle();
    ASSERT_EQ(world.engine().currentScene(), 2);
    EXPECT_FALSE(source().isPlaying());
    gameManager::Instance->retryLevel(2);
    settle();
    EXPECT_FALSE(source().isPlaying());
    // Looks at all sources of the audio system, so a piece started on some other source would be
    // caught as well.
    EXPECT_TRUE(sound().playing().empty());
}

TEST_F(Music, TheEndOfARunPausesTheMusicAndTheTwoDeathsVibrate) {
    struct Case { const char* name; void (gameManager::*entry)(); int vibrations; };
    const Case cases[] = {{"crash death", &gameManager::active_DeathState, 1},
                          {"battery death", &gameManager::active_DeathStateOnBatteryOver, 1},
                          {"level complete", &gameManager::active_LevelCompletionState, 0}};
    for (const Case& c : cases) {
        // A new launch for each row brings the music back to playing and the vibration count to
        // zero. Otherwise the battery row would see 2 instead of 1.
        relaunch(2);
        gameManager* game = gameManager::Instance.get();
        game->isLevelCompleted = false;
        // The music must be playing first, or the paused state below would not be the work of the
        // call.
        ASSERT_TRUE(source().isPlaying()) << c.name;
        (game->*c.entry)();
        EXPECT_TRUE(source().isPaused()) << c.name;
        EXPECT_EQ(vibrations(), c.vibrations) << c.name;
    }
}

TEST_F(Music, EveryHudButtonOfARunClicks) {
    void (uiManager::*const hooks[])() = {&uiManager::PauseGame, &uiManager::retryLevel_OnGameOver, &uiManager::restartLevel,
                                          &uiManager::mainMenu, &uiManager::exitGame, &uiManager::quitPanel,
                                          &uiManager::restartWarningpanel, &uiManager::mainmenuWarningPanel};
    for (std::size_t i = 0; i < std::size(hooks); ++i) {
        // Some of these hooks leave the scene or change the run, so each one gets a new launch,
        // which also sets the click count back to zero.
        relaunch(2);
        (uiManager::Instance.get()->*hooks[i])();
        // No frame runs between the hook and this check, so the click has to be played by the hook
        // itself. Exactly one is expected, which also catches a hook that clicks twice.
        EXPECT_EQ(sound().timesPlayed("UiClick"), 1) << "hook " << i;
    }
}

TEST_F(Music, TheInspectorShowsTheMusicAndWhetherAnEffectPlays) {
    launch(1);
    ScriptRunner runner(world.engine(), 1.0f / 60);
    std::string why;
    // evaluate() returns an optional, and the question mark turns a missing answer into an
    // ordinary mismatch that shows in the output.
    EXPECT_EQ(runner.evaluate("music", why).value_or("?"), "MainMenu playing");
    source().pause();
    EXPECT_EQ(runner.evaluate("music", why).value_or("?"), "MainMenu paused");
    EXPECT_EQ(runner.evaluate("playing:coinPickUp", why).value_or("?"), "false");
    audio->playSound("coinPickUp");
    EXPECT_EQ(runner.evaluate("playing:coinPickUp", why).value_or("?"), "true");
    // A name that differs only in case gives no value and an explanation in why, instead of false,
    // which would read as a sound that is merely silent.
    EXPECT_FALSE(runner.evaluate("playing:coinpickup", why));   // names are exact
    EXPECT_NE(why.find("no sound named 'coinpickup'"), std::string::npos) << why;
}

}  // namespace
}  // namespace rollway::test
