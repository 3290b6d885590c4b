// Every end of a run on the real game scene, with the game killed (SIGKILL) at the panel it
// ends on: the store on disk holds the best and the wallet the panel speaks of, and the
// panel's "coins banked" is what the wallet gained from the run.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "app/GameSetup.h"
#include "flow/gameManager.h"
#include "flow/runFigures.h"
#include "flow/uiManager.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "tyre/Tyre3.h"
#include "world/AbilityManager.h"
#include "world/collisionsManager.h"
#include "world/platform.h"

namespace rollway::test {
namespace {

enum class End { crashDeclined, flatBatteryDeclined, killZone, coinRevive, videoRevive };

struct RunEnd {
    const char* name;
    End end;
    int revivePrice;   // what the run's revive took from the wallet
};
void PrintTo(const RunEnd& c, std::ostream* os) { *os << c.name; }

constexpr int startingWallet = 5000;

// The game, in a child process: plays one run to its end and reports the panel's figures on
// `out` ("panel SCORE BANKED"), then waits to be killed.
[[noreturn]] void playToThePanel(const std::filesystem::path& data, End end, int out) {
    auto report = [&](const std::string& line) {
        std::string l = line + "\n";
        if (::write(out, l.data(), l.size()) < 0) ::_exit(3);
    };
    TestWorld world(data, ROLLWAY_ASSET_DIR);
    Engine& e = world.engine();
    installGameSystems(e);
    if (!e.loadSceneNow(2)) ::_exit(4);
    gameManager::Instance->getPrefs_HighScore();
    world.frames(1);
    auto press = [&](const std::string& hook) {
        for (Button* b : e.findAll<Button>())
            if (b->boundTo(hook) && b->object()->activeInHierarchy() && b->interactable) {
                b->click();
                return;
            }
        report("no control for " + hook);
        ::_exit(5);
    };
    auto until = [&](auto done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) world.frames(1);
        if (!done()) {
            report("the run never came there");
            ::_exit(6);
        }
    };
    uiManager* ui = uiManager::Instance.get();
    AbilityManager* abilities = AbilityManager::instance.get();
    auto reviveOpen = [&] { return ui->revivePanel_Object.activeSelf(); };
    press("uiManager.StartGame");
    world.frames(60 * 5);   // coins down the middle first
    switch (end) {
    case End::crashDeclined:
        until(reviveOpen, 60 * 20);
        press("uiManager.deactive_revivePanel");
        break;
    case End::flatBatteryDeclined:
        abilities->FuelAmount = 0.2f;
        until(reviveOpen, 60 * 5);
        press("uiManager.deactive_revivePanel");
        break;
    case End::killZone: {
        // The tyre drops into a kill zone (a pit's floor) of the city's first platform, laid
        // below the track.
        e.instantiate(platform::instance->cityPlatforms.at(0), {0, -60, 0}, Quat::identity());
        ObjectRef zone;
        for (ObjectRef z : e.findAllWithTag("respawner"))
            if (z->activeInHierarchy()) zone = z;
        if (!zone) ::_exit(7);
        e.findAll<Tyre3>()[0]->object()->child(1)->find<collisionsManager>()->triggerBegin(Collision{zone, {}, {}});
        break;
    }
    case End::coinRevive:
    case End::videoRevive:
        until(reviveOpen, 60 * 20);
        if (end == End::coinRevive) press("AbilityManager.reviveTyre");
        else abilities->reviveTyre(true);   // a rewarded video watched to the end
        world.frames(60 * 3);
        abilities = AbilityManager::instance.get();
        abilities->FuelAmount = 0.2f;   // the revived run's stop: a flat battery
        until(reviveOpen, 60 * 5);
        press("uiManager.deactive_revivePanel");
        break;
    }
    until([&] { return ui->gameOverPanel.activeSelf() || ui->BatteryOverGameOverPanel.activeSelf(); }, 60 * 2);
    runFigures* figures = (ui->gameOverPanel.activeSelf() ? ui->gameOver_figures : ui->batteryOver_figures).get();
    report("panel " + std::to_string(gameManager::Instance->score) + " " + figures->coins_Text.get()->text);
    for (;;) ::pause();
}

class RunEnds : public ::testing::TestWithParam<RunEnd> {};

TEST_P(RunEnds, KilledAtThePanelTheStoreHoldsTheBestAndTheCoinsThePanelShows) {
    Log::setEcho(false);
    TempDir data;
    {
        PrefsStore store(data.path());
        store.setInt("Coins", startingWallet);
        store.setInt("HighScore", 1);
        store.setInt("tutorialDone", 1);
        store.setString("selected_env", "city");
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        ::close(pipeFds[0]);
        playToThePanel(data.path(), GetParam().end, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    std::string said;
    char c;
    while (said.find('\n') == std::string::npos && ::read(pipeFds[0], &c, 1) == 1) said += c;
    ::close(pipeFds[0]);
    ::kill(game, SIGKILL);
    int status = 0;
    ::waitpid(game, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << said;
    int score = 0;
    char banked[32] = {};
    ASSERT_EQ(std::sscanf(said.c_str(), "panel %d +%31s", &score, banked), 2) << said;
    int coinsBanked = std::stoi(banked);

    PrefsStore after(data.path());
    EXPECT_GT(score, 1);
    EXPECT_EQ(after.getInt("HighScore"), score) << "the new best";
    EXPECT_GT(coinsBanked, 0);
    EXPECT_EQ(after.getInt("Coins") - startingWallet, coinsBanked - GetParam().revivePrice)
        << "the wallet's change against the panel's " << coinsBanked << " banked";
}

INSTANTIATE_TEST_SUITE_P(Ends, RunEnds,
                         ::testing::Values(RunEnd{"CrashDeclined", End::crashDeclined, 0},
                                           RunEnd{"FlatBatteryDeclined", End::flatBatteryDeclined, 0},
                                           RunEnd{"KillZone", End::killZone, 0},
                                           RunEnd{"CoinRevive", End::coinRevive, 1000},
                                           RunEnd{"VideoRevive", End::videoRevive, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollway::test
