// The revive by video on the shipped game scene, in process: a real crash opens the revive
// panel, and a watched video's completion, arriving on another thread, revives the tyre
// exactly once, on the main thread, at the main thread's next drain of its action queue.
// A plain test that is meaningful under ThreadSanitizer (ROLLWAY_SANITIZE=thread): the
// completion's thread posts while the main thread runs frames and drains.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "ads/adsManager.h"
#include "app/GameSetup.h"
#include "economy/prefsManager.h"
#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/ads/HouseAdService.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"
#include "tyre/Tyre3.h"

namespace rollway::test {
namespace {

class RewardHandOver : public ::testing::Test {
protected:
    RewardHandOver() : world(data.path(), ROLLWAY_ASSET_DIR) {}

    void SetUp() override {
        Engine& e = world.engine();
        installGameSystems(e);
        e.input().setScreenSize({720, 1280});
        e.prefs().setString("selected_env", "city");
        e.prefs().setInt("tutorialDone", 1);
        ASSERT_TRUE(e.loadSceneNow(2)) << e.lastLoadError();
        world.frames(1);
        ads = dynamic_cast<HouseAdService*>(e.system<AdService>());
        ASSERT_NE(ads, nullptr);
        ASSERT_TRUE(press("uiManager.StartGame"));
        // Straight down the middle into the first obstacle, then the panel 2 s later.
        for (int i = 0; i < 60 * 30 && !revivePanelOpen(); ++i) world.frames(1);
        ASSERT_TRUE(revivePanelOpen()) << "no crash in 30 s";
        ASSERT_TRUE(ads->isLoaded(AdKind::RewardedVideo));
        crashedTyre = uiManager::Instance->olderTyre_Object;
        ASSERT_TRUE(crashedTyre);
        coins = prefsManager::coins;
        logFrom = Log::history().size();
    }

    bool press(const std::string& hook) {
        UiSystem& ui = UiSystem::of(world.engine());
        ui.layout();
        auto at = ui.clickPoint(hook);
        if (!at) return false;
        world.engine().input().push(InputEvent(InputEvent::Kind::PointerDown, *at));
        world.frames(1);
        world.engine().input().push(InputEvent(InputEvent::Kind::PointerUp, *at));
        world.frames(1);
        return true;
    }
    bool revivePanelOpen() const { return uiManager::Instance.alive() && uiManager::Instance->revivePanel_Object.activeInHierarchy(); }
    bool revived() const { return uiManager::Instance.alive() && uiManager::Instance->olderTyre_Object != crashedTyre; }
    int linesWith(const std::string& text) const {
        int n = 0;
        for (std::size_t i = logFrom; i < Log::history().size(); ++i) n += Log::history()[i].find(text) != std::string::npos;
        return n;
    }
    adsManager& wrapper() { return *adsManager::instance.get(); }
    void lateCompletion(const std::function<void()>& meanwhile);

    TempDir data;
    TestWorld world;
    HouseAdService* ads = nullptr;
    ObjectRef crashedTyre;
    std::int32_t coins = 0;
    std::size_t logFrom = 0;
};

TEST_F(RewardHandOver, ACompletionOnAnotherThreadRevivesOnceOnTheMainThreadAtTheNextDrain) {
    ASSERT_TRUE(press("uiManager.reviveButton"));
    ASSERT_EQ(ads->cardOnShow(), HouseAdService::Card::rewardedVideo);
    std::thread service([&] { wrapper().OnRewardedVideoFinished(1.0, "revive"); });
    service.join();
    // Handed over, not done: the panel is open and the crashed tyre still there.
    EXPECT_TRUE(revivePanelOpen());
    EXPECT_FALSE(revived());
    EXPECT_EQ(linesWith("RewardedVideo Finished"), 0);
    world.frames(1);
    EXPECT_TRUE(revived());
    EXPECT_FALSE(revivePanelOpen());
    EXPECT_FALSE(crashedTyre) << "the crashed tyre is replaced";
    EXPECT_FALSE(gameManager::Instance->gameOver_reasonCollision);
    EXPECT_EQ(prefsManager::coins, coins) << "a revive by video is free";
    EXPECT_EQ(linesWith("RewardedVideo Finished, amount = 1, by adsManager"), 1);
    ASSERT_TRUE(Tyre3::instance.alive());
    EXPECT_TRUE(Tyre3::instance->canMove);
}

TEST_F(RewardHandOver, CompletionsRacingTheFramesReviveExactlyOnce) {
    ASSERT_TRUE(press("uiManager.reviveButton"));
    ObjectRef first;
    std::atomic<int> sent{0};
    // Two completions for one video (a service that repeats itself), sent while frames run.
    std::thread service([&] {
        for (int i = 0; i < 2; ++i) {
            wrapper().OnRewardedVideoFinished(1.0, "revive");
            sent.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Frames run while the completions arrive, but never as far as the card's own 5 s
    // countdown, which would finish the video a third time on a slow machine.
    auto watch = [&] {
        world.frames(1);
        if (revived() && !first) first = uiManager::Instance->olderTyre_Object;
    };
    for (int f = 0; f < 120 && sent.load() < 2; ++f) watch();
    service.join();
    for (int f = 0; f < 10 && linesWith("RewardedVideo Finished") < 2; ++f) watch();
    world.frames(2);
    ASSERT_TRUE(revived());
    if (first) {
        EXPECT_EQ(uiManager::Instance->olderTyre_Object, first) << "the second completion replaced the new tyre";
    }
    EXPECT_EQ(linesWith("RewardedVideo Finished, amount = 1, by adsManager"), 2);
    EXPECT_EQ(linesWith("with no run to revive"), 1);
    EXPECT_EQ(prefsManager::coins, coins);
}

TEST_F(RewardHandOver, TheServicesOwnCompletionRevivesTheSameWay) {
    ASSERT_TRUE(press("uiManager.reviveButton"));
    ASSERT_TRUE(ads->finishVideo());
    EXPECT_EQ(ads->cardOnShow(), HouseAdService::Card::none);
    EXPECT_FALSE(revived());
    world.frames(1);
    EXPECT_TRUE(revived());
    EXPECT_FALSE(revivePanelOpen());
}

TEST_F(RewardHandOver, AVideoClosedBeforeItsEndLeavesTheRevivePanelOpen) {
    ASSERT_TRUE(press("uiManager.reviveButton"));
    ASSERT_TRUE(ads->closeCard());
    world.frames(30);
    EXPECT_TRUE(revivePanelOpen());
    EXPECT_FALSE(revived());
    EXPECT_TRUE(gameManager::Instance->gameOver_reasonCollision);
}

TEST_F(RewardHandOver, TheVideoButtonWithNothingLoadedDoesNothing) {
    ads->unload(AdKind::RewardedVideo);
    ASSERT_TRUE(press("uiManager.reviveButton"));
    EXPECT_EQ(ads->cardOnShow(), HouseAdService::Card::none);
    EXPECT_EQ(linesWith("Reward Video Show"), 0);
    EXPECT_TRUE(revivePanelOpen());
    EXPECT_FALSE(revived());
}

TEST_F(RewardHandOver, AFailedRewardedLoadWritesRewardedVideoFinishedAndTriesAgain) {
    ads->failNextLoad(AdKind::RewardedVideo);
    ads->unload(AdKind::RewardedVideo);   // the next load starts now
    world.frames(70);
    EXPECT_EQ(linesWith("RewardedVideo finished"), 1);
    EXPECT_FALSE(ads->isLoaded(AdKind::RewardedVideo));
    EXPECT_FALSE(revived());
    world.frames(60 * 5);
    EXPECT_TRUE(ads->isLoaded(AdKind::RewardedVideo)) << "automatic caching tries again";
}

// The player leaves the video early; then `meanwhile` happens; then its completion comes.
void RewardHandOver::lateCompletion(const std::function<void()>& meanwhile) {
    ASSERT_TRUE(press("uiManager.reviveButton"));
    ASSERT_TRUE(ads->closeCard());
    meanwhile();
    ObjectRef tyre = uiManager::Instance->olderTyre_Object;
    std::thread service([&] { wrapper().OnRewardedVideoFinished(1.0, "revive"); });
    service.join();
    world.frames(2);
    EXPECT_EQ(linesWith("RewardedVideo Finished with no run to revive"), 1);
    EXPECT_EQ(uiManager::Instance->olderTyre_Object, tyre) << "nothing revived";
    EXPECT_FALSE(revivePanelOpen());
}

TEST_F(RewardHandOver, ACompletionAfterTheRevivePanelClosedRevivesNothing) {
    lateCompletion([&] { ASSERT_TRUE(press("uiManager.deactive_revivePanel")); });
}

TEST_F(RewardHandOver, ACompletionAfterTheSceneChangedRevivesNothing) {
    lateCompletion([&] {
        ASSERT_TRUE(press("uiManager.deactive_revivePanel"));
        world.frames(30);
        ASSERT_TRUE(press("uiManager.retryLevel_OnGameOver"));
        world.frames(10);
        ASSERT_EQ(world.engine().currentScene(), 2);
        ASSERT_FALSE(crashedTyre) << "the run's scene is gone";
    });
}

}  // namespace
}  // namespace rollway::test
