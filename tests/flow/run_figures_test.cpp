// The game-over panels' figures: the run's score, the best, the coins the run banked at
// each revive panel, and "new best" exactly when the run beat the best it started with.

#include <numeric>
#include <vector>

#include "FlowFixture.h"
#include "flow/runFigures.h"

namespace rollway::test {
namespace {

// Hangs a card of labels and a badge on each of the two game-over panels, plays a run to its end
// and reads the figures back from the labels. SetUp runs the base fixture first, because card()
// needs the panels as parents, and then gives the ui a reference to each card's runFigures. The
// parameterised cases store a best, have the game read it, start a run, bank coins at revive
// panels and end the run by a crash or a flat battery. One card must then be filled while the
// score on the other stays empty.
class RunFiguresFixture : public FlowFixture {
protected:
    struct Card {
        runFigures* figures = nullptr;
        Text *score = nullptr, *best = nullptr, *coins = nullptr;
        ObjectRef badge;
    };

    void SetUp() override {
        FlowFixture::SetUp();
        crash = card("gameOverCard", ui->gameOverPanel);
        battery = card("batteryCard", ui->BatteryOverGameOverPanel);
        ui->gameOver_figures = Ref<runFigures>(crash.figures);
        ui->batteryOver_figures = Ref<runFigures>(battery.figures);
        world.frames(1);
    }

    Card card(const char* name, ObjectRef panel) {
        Engine& e = world.engine();
        ObjectRef root = e.createObject(name, panel);
        Card c;
        c.figures = &root->add<runFigures>();
        auto label = [&](const char* n) { return &e.createObject(n, root)->add<Text>(); };
        c.score = label("score");
        c.best = label("best");
        c.coins = label("coins");
        c.badge = e.createObject("badge", root);
        // Hidden from the start, so a badge found active at the end was switched on by the run.
        c.badge.setActive(false);
        c.figures->score_Text = Ref<Text>(c.score);
        c.figures->best_Text = Ref<Text>(c.best);
        c.figures->coins_Text = Ref<Text>(c.coins);
        c.figures->newBest_Object = c.badge;
        return c;
    }

    Card crash, battery;
};

struct FiguresCase {
    const char* name;
    int storedBest;
    int score;
    std::vector<int> banked;   // the run coins at each revive panel
    bool flatBattery;
    bool newBest;
    // The higher of storedBest and score, as text: 500 stored and 900 scored show "900", while
    // 5000 stored and 900 scored keep "5000".
    const char* bestShown;
};

class RunFiguresCases : public RunFiguresFixture, public ::testing::WithParamInterface<FiguresCase> {};

TEST_P(RunFiguresCases, TheGameOverPanelShowsScoreBestCoinsBankedAndNewBestOnlyWhenBeaten) {
    const FiguresCase& c = GetParam();
    store().setInt("HighScore", c.storedBest);
    game->getPrefs_HighScore();   // as the menu does before a run
    ui->StartGame();
    for (int coins : c.banked) {
        // Overwritten rather than added to, so that each revive panel banks just its own amount:
        // {3, 7} makes 10 in the bank and "+10" on the card.
        wallet->levelCoins = coins;
        ui->active_revivePanel();
    }
    game->score = c.score;
    if (c.flatBattery) game->active_DeathStateOnBatteryOver();
    else game->active_DeathState();
    seconds(0.4f);

    const Card& shown = c.flatBattery ? battery : crash;
    const Card& other = c.flatBattery ? crash : battery;
    ASSERT_TRUE((c.flatBattery ? ui->BatteryOverGameOverPanel : ui->gameOverPanel).activeSelf());
    // An empty list adds up to 0, so a run without a revive panel still has to show "+0", not an
    // empty label.
    int total = std::accumulate(c.banked.begin(), c.banked.end(), 0);
    EXPECT_EQ(shown.score->text, std::to_string(c.score));
    EXPECT_EQ(shown.best->text, c.bestShown);
    EXPECT_EQ(shown.coins->text, "+" + std::to_string(total));
    EXPECT_EQ(shown.badge.activeSelf(), c.newBest);
    EXPECT_EQ(ui->runCoinsBanked, total);
    // The bank is compared with this run's coins alone, which presumes that it stood at 0 before
    // the run.
    EXPECT_EQ(prefsManager::coins, total);
    EXPECT_EQ(other.score->text, "") << "the other panel is left alone";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunFiguresCases,
    ::testing::Values(FiguresCase{"FirstRunCrash", 0, 640, {12}, false, true, "640"},
                      FiguresCase{"RevivedOnceThenFlat", 500, 900, {3, 7}, true, true, "900"},
                      FiguresCase{"ShortOfTheBest", 5000, 900, {}, false, false, "5000"},
                      FiguresCase{"EqualToTheBest", 900, 900, {4}, true, false, "900"},
                      FiguresCase{"SevenDigits", 9'999'998, 9'999'999, {250000}, false, true, "9999999"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunFiguresFixture, APanelWithoutFiguresOpensAsBefore) {
    // Only the ui's reference is emptied. The card itself still hangs under the panel, so its
    // empty score label shows that nothing was written to it by another way.
    ui->gameOver_figures = {};
    game->score = 77;
    ui->active_GameOverPanel();
    EXPECT_TRUE(ui->gameOverPanel.activeSelf());
    EXPECT_FALSE(ui->inGamePanel.activeSelf());
    EXPECT_EQ(crash.score->text, "");
}

}  // namespace
}  // namespace rollway::test
