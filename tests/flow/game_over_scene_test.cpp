// The shipped game scene after a crash: a revive by coins with too few shows the player's
// balance, and the game-over panel shows the run's score, the best and the coins banked,
// with "new best" only when the run beat the best.

#include <gtest/gtest.h>

#include "economy/prefsManager.h"
#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// The active, interactable button bound to `hook`, clicked as a tap would.
bool click(Engine& e, const std::string& hook) {
    for (Button* b : e.findAll<Button>())
        if (b->boundTo(hook) && b->interactable && b->object()->activeInHierarchy()) {
            b->click();
            return true;
        }
    return false;
}

std::string textAt(Object* root, std::initializer_list<const char*> path) {
    Object* o = root;
    for (const char* name : path) o = o ? o->findChild(name) : nullptr;
    Text* t = o ? o->find<Text>() : nullptr;
    return t ? t->text : "<none>";
}

struct Start { const char* name; int storedBest; bool newBest; };

class ShippedGameOver : public ::testing::TestWithParam<Start> {};

TEST_P(ShippedGameOver, TooFewCoinsShowTheBalanceThenTheGameOverPanelShowsTheRunsFigures) {
    const Start& start = GetParam();
    TempDir data;
    TestWorld world(data.path(), ROLLWAY_ASSET_DIR);
    Engine& e = world.engine();
    e.prefs().setInt("tutorialDone", 1);
    e.prefs().setString("selected_env", "city");
    e.prefs().setInt("Coins", 40);
    e.prefs().setInt("HighScore", start.storedBest);
    ASSERT_TRUE(e.loadSceneNow(2)) << e.lastLoadError();
    world.frames(1);
    gameManager::Instance->getPrefs_HighScore();   // as the menu does before a run
    uiManager* ui = uiManager::Instance.get();
    ASSERT_TRUE(click(e, "uiManager.StartGame"));
    // Straight down the middle into the first barrier, then the revive panel.
    for (int i = 0; i < 60 * 20 && !ui->revivePanel_Object.activeInHierarchy(); ++i) world.frames(1);
    ASSERT_TRUE(ui->revivePanel_Object.activeInHierarchy());
    int banked = prefsManager::coins - 40;
    ASSERT_GT(banked, 0) << "the middle lane's first coins were collected";
    ASSERT_LT(prefsManager::coins, 1000);

    ASSERT_TRUE(click(e, "AbilityManager.reviveTyre"));
    world.frames(1);
    ASSERT_TRUE(ui->warningPanel_OBject.activeInHierarchy());
    EXPECT_EQ(textAt(ui->warningPanel_OBject.get(), {"Card", "Balance"}), "You have " + std::to_string(prefsManager::coins) + " coins");

    ASSERT_TRUE(click(e, "ActiveSwitch.hide"));
    world.frames(1);
    ASSERT_TRUE(click(e, "uiManager.deactive_revivePanel"));
    for (int i = 0; i < 30; ++i) world.frames(1);
    ASSERT_TRUE(ui->gameOverPanel.activeInHierarchy());
    int score = gameManager::Instance->score;
    Object* panel = ui->gameOverPanel.get();
    EXPECT_EQ(textAt(panel, {"Card", "ScoreValue"}), std::to_string(score));
    EXPECT_EQ(textAt(panel, {"Card", "Best", "Value"}), std::to_string(start.newBest ? score : start.storedBest));
    EXPECT_EQ(textAt(panel, {"Card", "Coins", "Value"}), "+" + std::to_string(banked));
    EXPECT_EQ(panel->findChild("Card")->findChild("NewRecord")->activeInHierarchy(), start.newBest);
}

INSTANTIATE_TEST_SUITE_P(Runs, ShippedGameOver,
                         ::testing::Values(Start{"FirstRun", 0, true}, Start{"BelowTheBest", 100000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollway::test
