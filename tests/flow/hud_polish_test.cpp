// The HUD's small manners on the real game scene: "NEW HIGH SCORE!" only once a run beats a
// best above zero, and the tutorial names keys only to a player who has pressed one.

#include <gtest/gtest.h>

#include <ostream>

#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Plays the real game scene in a TestWorld with no data directory and reads HUD objects off the
// uiManager the scene sets up. The badge cases seed the store, load the scene, start a run by its
// button and watch the badge until a target score. The tutorial case loads the scene with and
// without an earlier key press. In both, whatever the HUD depends on is in place before the scene
// loads.
struct BestCase {
    const char* name;
    int storedBest;     // < 0: none stored (a fresh install)
    int runTo;          // the score the run reaches
    bool badge;
};
void PrintTo(const BestCase& c, std::ostream* os) { *os << c.name; }

class NewBest : public ::testing::TestWithParam<BestCase> {};

TEST_P(NewBest, TheBadgeComesOnlyOnceARunBeatsABestAboveZero) {
    const BestCase& c = GetParam();
    TestWorld world({}, ROLLWAY_ASSET_DIR);
    Engine& e = world.engine();
    e.prefs().setInt("tutorialDone", 1);
    e.prefs().setString("selected_env", "desert");
    // A negative value writes nothing, so a missing HighScore and a stored 0 are tried as separate
    // cases; neither may bring the badge.
    if (c.storedBest >= 0) e.prefs().setInt("HighScore", c.storedBest);
    ASSERT_TRUE(e.loadSceneNow(2)) << e.lastLoadError();
    gameManager::Instance.get()->getPrefs_HighScore();
    world.frames(1);
    for (Button* b : e.findAll<Button>())
        if (b->boundTo("uiManager.StartGame")) b->click();
    uiManager& ui = *uiManager::Instance.get();
    gameManager& game = *gameManager::Instance.get();
    bool seen = false;
    // Ends at the target score, at a collision or after 3000 frames, whichever comes first; the
    // assertion after the loop then fails unless the score was reached.
    for (int i = 0; i < 3000 && game.score < c.runTo && !game.gameOver_reasonCollision; ++i) {
        world.frames(1);
        // Latched on each frame, so a badge that shows for a while and hides again before the run
        // ends still counts.
        seen = seen || ui.HighScoreText_Object.activeSelf();
    }
    ASSERT_GE(game.score, c.runTo) << "the run stopped early";
    EXPECT_EQ(seen, c.badge);
}

// With 150 stored, a run to 300 passes the best on the way; with 400 stored it stops about 100
// short.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewBest,
    ::testing::Values(BestCase{"AFirstRunOnAFreshInstall", -1, 300, false},
                      BestCase{"AFirstRunFromAStoredZero", 0, 300, false},
                      BestCase{"BelowTheBest", 400, 300, false},
                      BestCase{"PastTheBest", 150, 300, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TutorialKeys, TheKeysLineShowsOnlyAfterAKeyWasPressed) {
    for (bool pressed : {false, true}) {
        // A new world for each pass, so the key pressed in one cannot count in the other. The
        // tutorialDone flag is not set here, as the panel itself has to show.
        TestWorld world({}, ROLLWAY_ASSET_DIR);
        Engine& e = world.engine();
        if (pressed) {
            InputEvent key(InputEvent::Kind::KeyDown);
            key.key = Key::Enter;
            e.input().push(key);
            // The frame lets the engine take in the pushed event before the scene loads.
            world.frames(1);
        }
        ASSERT_TRUE(e.loadSceneNow(2)) << e.lastLoadError();
        world.frames(1);
        uiManager& ui = *uiManager::Instance.get();
        EXPECT_TRUE(ui.tutorialPanel_Object.activeSelf());
        EXPECT_EQ(ui.tutorialKeys_Object.activeSelf(), pressed) << (pressed ? "after a key" : "no key yet");
    }
}

}  // namespace
}  // namespace rollway::test
