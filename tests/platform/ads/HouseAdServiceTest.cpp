// The house-ad service on its shipped faces (assets/templates/HouseAds.json): initialisation
// and its errors, loading with and without automatic caching, failed and expired loads,
// adverts in turn, the banner and the strip it keeps clear, the interstitial's late close
// control, the rewarded video's countdown and its completion on a worker thread, and the
// analytics events.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/ads/HouseAdService.h"
#include "platform/ads/HouseAdView.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Runs HouseAdService in a TestWorld and checks it through its callbacks, its view, the UI insets
// and the log. The fixture adds the service to the engine, and start() sets caching and listeners,
// initialises, lifts the pacing limits and subscribes the interstitial handlers. Tests then step
// time with seconds(), at 60 frames a second, usually stopping just before and just after a limit.
// What the service tells lands in one Heard list, which take() empties, so an expectation covers
// only what came since the last take().
const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr AdKinds all = AdKind::Interstitial | AdKind::Banner | AdKind::RewardedVideo;

// Everything the service told, in order, and the thread the reward came on.
struct Heard : AdInitialisationListener, RewardedVideoListener {
    // Guards said and finishedOn, since the reward arrives on another thread than the rest of the
    // test.
    std::mutex mutex;
    std::vector<std::string> said;
    std::thread::id finishedOn;

    void add(std::string s) {
        std::lock_guard lock(mutex);
        said.push_back(std::move(s));
    }
    // Swaps in an empty list under the lock, so no message is lost or seen twice between two
    // calls.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(said, {});
    }
    // Joins the errors to one line, such as "initialised: the template Missing cannot be loaded";
    // with no errors it is just "initialised".
    void OnInitializationFinished(const std::vector<std::string>& errors) override {
        std::string all = "initialised";
        for (const auto& e : errors) all += ": " + e;
        add(all);
    }
    void OnRewardedVideoLoaded(bool precache) override { add(precache ? "video loaded (precache)" : "video loaded"); }
    void OnRewardedVideoFailedToLoad() override { add("video failed to load"); }
    void OnRewardedVideoShowFailed() override { add("video show failed"); }
    void OnRewardedVideoShown() override { add("video shown"); }
    void OnRewardedVideoFinished(double amount, const std::string& currency) override {
        {
            // The lock ends with this block because add() takes the same mutex, and std::mutex is
            // not recursive: still holding it there would deadlock.
            std::lock_guard lock(mutex);
            finishedOn = std::this_thread::get_id();
        }
        add("video finished " + std::to_string(int(amount)) + " " + currency);
    }
    void OnRewardedVideoClosed(bool finished) override { add(finished ? "video closed finished" : "video closed early"); }
    void OnRewardedVideoExpired() override { add("video expired"); }
    void OnRewardedVideoClicked() override { add("video clicked"); }
};

class HouseAds : public ::testing::Test {
protected:
    HouseAds() : world(data.path(), ROLLWAY_ASSET_DIR) {}

    void SetUp() override {
        Engine& e = world.engine();
        e.input().setScreenSize({720, 1280});
        // The engine takes ownership, so ads is only a borrowed pointer, valid while world lives.
        // The system is registered as AdService; the cast gives back the concrete class for calls
        // such as closeCard() and failNextLoad().
        ads = static_cast<HouseAdService*>(&e.addSystem<AdService>(std::make_unique<HouseAdService>(e)));
    }
    // No frame runs in here, so the handlers subscribed at the end still catch every load: even
    // the initialisation report waits for the next frame.
    void start(AdKinds autoCache = all, const std::string& appKey = key) {
        ads->setAutoCache(autoCache, true);
        ads->setRewardedVideoListener(heard);
        ads->initialise(appKey, all, heard);
        // Pacing has its own tests: here every loaded interstitial may show.
        if (!world.engine().findAll<HouseAdView>().empty()) {
            // view() uses at(0), which throws on an empty list, hence the check above.
            HouseAdView& v = view();
            v.quietRuns = v.sessionRunsFirst = 0;
            v.quietPlaySeconds = v.playSecondsBetween = 0;
        }
        InterstitialHandlers h;
        // The handler keeps only the pointer to its text, which is enough because each one passed
        // is a string literal.
        auto say = [this](const char* what) { return [this, what] { heard->add(what); }; };
        h.loaded = say("interstitial loaded");
        h.failedToLoad = say("interstitial failed to load");
        h.shown = say("interstitial shown");
        h.showFailed = say("interstitial show failed");
        h.closed = say("interstitial closed");
        h.clicked = say("interstitial clicked");
        h.expired = say("interstitial expired");
        ads->subscribeInterstitial(h);
    }
    // Adding 0.5 rounds to the nearest frame: 1.05 s is 63 frames. Plain truncation could drop a
    // frame when the product falls just under a whole number.
    void seconds(double s) { world.frames(int(s * 60 + 0.5)); }
    HouseAdView& view() { return *world.engine().findAll<HouseAdView>().at(0); }
    bool shown(const HouseAdFace& face) { return face.root.activeInHierarchy(); }

    // Must stay above world: members are built in this order and world's constructor needs
    // data.path(). Destruction runs the other way, so the folder outlasts the world.
    TempDir data;
    TestWorld world;
    HouseAdService* ads = nullptr;
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
};

TEST_F(HouseAds, InitialisationIsReportedAtTheNextFrameAndEveryKindLoadsASecondLater) {
    start();
    EXPECT_TRUE(heard->take().empty());
    world.frames(1);
    EXPECT_EQ(heard->take(), std::vector<std::string>{"initialised"});
    // 1 + 54 frames fall short of the 60 a load takes; the 9 below go past it.
    seconds(0.9);
    for (AdKind k : {AdKind::Interstitial, AdKind::Banner, AdKind::RewardedVideo}) EXPECT_FALSE(ads->isLoaded(k));
    seconds(0.15);
    for (AdKind k : {AdKind::Interstitial, AdKind::Banner, AdKind::RewardedVideo}) EXPECT_TRUE(ads->isLoaded(k));
    // A loaded banner has no callback here, so three loads give two messages.
    EXPECT_EQ(heard->take(), (std::vector<std::string>{"interstitial loaded", "video loaded"}));
}

TEST_F(HouseAds, WhatStopsTheServiceIsReportedAndNothingLoads) {
    struct Case {
        const char* what;
        std::string appKey;
        bool removeTemplate;
        std::string error;
    };
    // Each case breaks one thing: 8 digits fail on length, 48 capitals on case, and the last has a
    // good key but a template name that cannot be loaded.
    const std::vector<Case> cases = {
        {"a short key", "0123abcd", false, "initialised: the application key is not 48 lowercase hexadecimal digits"},
        {"upper case", std::string(48, 'A'), false, "initialised: the application key is not 48 lowercase hexadecimal digits"},
        {"no faces", key, true, "initialised: the template Missing cannot be loaded"},
    };
    for (const Case& c : cases) {
        // A new world for each case, because a service that was initialised once ignores a second
        // call.
        TestWorld fresh(data.path(), ROLLWAY_ASSET_DIR);
        auto* service = static_cast<HouseAdService*>(&fresh.engine().addSystem<AdService>(
            std::make_unique<HouseAdService>(fresh.engine(), c.removeTemplate ? "Missing" : "HouseAds")));
        auto listener = std::make_shared<Heard>();
        service->setAutoCache(all, true);
        service->initialise(c.appKey, all, listener);
        // Two seconds, twice the time of a load, so a load that did start would be heard.
        fresh.frames(120);
        EXPECT_EQ(listener->take(), std::vector<std::string>{c.error}) << c.what;
        EXPECT_FALSE(service->isLoaded(AdKind::Interstitial)) << c.what;
        // Asking outright must not wake a stopped service either, neither by a show nor by a
        // cache.
        service->show(AdPlacement::BannerBottom);
        service->cache(all);
        fresh.frames(120);
        EXPECT_FALSE(service->bannerOnShow()) << c.what;
    }
}

TEST_F(HouseAds, ASecondInitialisationChangesNothing) {
    start();
    world.frames(1);
    heard->take();
    ads->initialise(key, all, heard);
    world.frames(2);
    EXPECT_TRUE(heard->take().empty());
    EXPECT_EQ(world.engine().findAll<HouseAdView>().size(), 1u);
    // Looks at the last line only, so nothing may be logged after the refused call, not even in
    // the two frames since.
    EXPECT_NE(Log::history().back().find("House ads: already initialised"), std::string::npos);
}

TEST_F(HouseAds, WithoutAutomaticCachingAKindLoadsOnlyWhenCachedAndOnlyOnce) {
    start(kinds(AdKind::Banner));
    seconds(2);
    EXPECT_TRUE(ads->isLoaded(AdKind::Banner));
    EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial));
    ads->cache(kinds(AdKind::Interstitial));
    seconds(1.05);
    ASSERT_TRUE(ads->isLoaded(AdKind::Interstitial));
    ads->show(AdPlacement::Interstitial);
    // Closes the card from code at once, without waiting for the close control to appear.
    ads->closeCard();
    seconds(3);
    EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial)) << "used up, and nothing loads the next";
}

TEST_F(HouseAds, AShownAdIsUsedUpAndAutomaticCachingLoadsTheNextASecondLater) {
    start();
    seconds(1.1);
    ads->show(AdPlacement::Interstitial);
    EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial));
    ads->closeCard();
    // The next load counts from the show, with no frame run in between: 54 frames are too few, 63
    // are enough.
    seconds(0.9);
    EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial));
    seconds(0.15);
    EXPECT_TRUE(ads->isLoaded(AdKind::Interstitial));
}

TEST_F(HouseAds, ShowingWhatIsNotLoadedFailsAndShowsNothing) {
    start();
    world.frames(1);
    heard->take();
    ads->show(AdPlacement::Interstitial);
    ads->show(AdPlacement::RewardedVideo);
    EXPECT_EQ(heard->take(), (std::vector<std::string>{"interstitial show failed", "video show failed"}));
    EXPECT_EQ(ads->cardOnShow(), HouseAdService::Card::none);
    // A card on show: another fails too.
    seconds(1.1);
    heard->take();
    // Both ads are loaded now, so the video fails only because the interstitial holds the screen.
    // The refusal does not use the video up, as the last line checks.
    ads->show(AdPlacement::Interstitial);
    ads->show(AdPlacement::RewardedVideo);
    EXPECT_EQ(heard->take(), (std::vector<std::string>{"interstitial shown", "video show failed"}));
    EXPECT_TRUE(ads->isLoaded(AdKind::RewardedVideo));
}

TEST_F(HouseAds, TheInterstitialsCloseControlAppearsAfterTwoSeconds) {
    start();
    seconds(1.1);
    heard->take();
    ads->show(AdPlacement::Interstitial);
    EXPECT_EQ(ads->cardOnShow(), HouseAdService::Card::interstitial);
    EXPECT_TRUE(shown(view().interstitial));
    EXPECT_FALSE(view().interstitialClose.activeInHierarchy());
    // 117 frames, 3 short of two seconds; the next 6 go past it.
    seconds(1.95);
    EXPECT_FALSE(view().interstitialClose.activeInHierarchy());
    seconds(0.1);
    EXPECT_TRUE(view().interstitialClose.activeInHierarchy());
    view().click();
    view().close();
    EXPECT_FALSE(shown(view().interstitial));
    EXPECT_EQ(ads->cardOnShow(), HouseAdService::Card::none);
    // The next one loaded meanwhile, a second after this one showed.
    EXPECT_EQ(heard->take(), (std::vector<std::string>{"interstitial shown", "interstitial loaded", "interstitial clicked",
                                                        "interstitial closed"}));
    EXPECT_FALSE(ads->closeCard()) << "nothing left to close";
}

TEST_F(HouseAds, TheVideoCountsDownFiveSecondsThenItsRewardComesOnAnotherThread) {
    start();
    seconds(1.1);
    heard->take();
    ads->show(AdPlacement::RewardedVideo);
    EXPECT_TRUE(shown(view().rewardedVideo));
    EXPECT_EQ(view().countdownText.get()->text, "5");
    seconds(2.5);
    // The number rounds up: 2.5 s left reads "3", so "5" stands at the start. The bar is at 2.5 /
    // 5 = 0.5, and the tolerance of 0.02 allows 0.1 s, or 6 frames.
    EXPECT_EQ(view().countdownText.get()->text, "3");
    EXPECT_NEAR(view().countdownBar.get()->fillAmount(), 0.5f, 0.02f);
    // 150 + 147 = 297 of the video's 300 frames, so it is still on show; 6 more finish it.
    seconds(2.45);
    EXPECT_EQ(ads->cardOnShow(), HouseAdService::Card::rewardedVideo);
    EXPECT_EQ(heard->take(), (std::vector<std::string>{"video shown", "video loaded"}));
    seconds(0.1);
    EXPECT_EQ(ads->cardOnShow(), HouseAdService::Card::none);
    EXPECT_FALSE(shown(view().rewardedVideo));
    // Nothing waits here for the worker, so the reward must have been told by the time the frames
    // return, and ahead of the closing.
    EXPECT_EQ(heard->take(), (std::vector<std::string>{"video finished 1 revive", "video closed finished"}));
    std::lock_guard lock(heard->mutex);
    // A default id stands for no thread, so this shows that the reward was recorded at all; the
    // next line shows it came from elsewhere.
    EXPECT_NE(heard->finishedOn, std::thread::id());
    EXPECT_NE(heard->finishedOn, std::this_thread::get_id());
}

TEST_F(HouseAds, AVideoClosedEarlyGivesNoReward) {
    start();
    seconds(1.1);
    heard->take();
    ads->show(AdPlacement::RewardedVideo);
    seconds(3);
    view().click();
    view().close();
    // Eight seconds since the show, well past the five of the countdown, so a reward still pending
    // would have come.
    seconds(5);
    EXPECT_EQ(heard->take(), (std::vector<std::string>{"video shown", "video loaded", "video clicked", "video closed early"}));
    EXPECT_FALSE(ads->finishVideo());
}

TEST_F(HouseAds, AFailedLoadIsToldAndTriedAgainFiveSecondsLater) {
    start();
    // Set before any frame runs, so it meets the first load. It holds for one load only: the retry
    // succeeds.
    ads->failNextLoad(AdKind::Interstitial);
    ads->failNextLoad(AdKind::RewardedVideo);
    seconds(1.1);
    EXPECT_EQ(heard->take(), (std::vector<std::string>{"initialised", "interstitial failed to load", "video failed to load"}));
    EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial));
    // 66 + 288 = 354 frames, short of the 360 that make one second of loading and five of waiting.
    // The next 18 pass it, so the wait is not followed by another full second of loading.
    seconds(4.8);
    EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial));
    seconds(0.3);
    EXPECT_TRUE(ads->isLoaded(AdKind::Interstitial));
    EXPECT_TRUE(ads->isLoaded(AdKind::RewardedVideo));
}

TEST_F(HouseAds, AnUnloadedAdExpiresAndTheNextLoadsASecondLater) {
    start();
    seconds(1.1);
    heard->take();
    ads->unload(AdKind::Interstitial);
    ads->unload(AdKind::RewardedVideo);
    // The banner has no expiry callback here, so only two messages follow.
    ads->unload(AdKind::Banner);
    EXPECT_EQ(heard->take(), (std::vector<std::string>{"interstitial expired", "video expired"}));
    for (AdKind k : {AdKind::Interstitial, AdKind::Banner, AdKind::RewardedVideo}) EXPECT_FALSE(ads->isLoaded(k));
    ads->unload(AdKind::Interstitial);   // nothing loaded: nothing expires
    EXPECT_TRUE(heard->take().empty());
    seconds(1.05);
    for (AdKind k : {AdKind::Interstitial, AdKind::Banner, AdKind::RewardedVideo}) EXPECT_TRUE(ads->isLoaded(k));
}

TEST_F(HouseAds, TheBannerShowsOnceLoadedAndTheOtherCanvasesKeepItsStripClear) {
    UiSystem& ui = UiSystem::of(world.engine());
    start();
    // Unlike a card, which fails when it is not loaded, a banner's request is kept until one
    // arrives.
    ads->show(AdPlacement::BannerBottom);   // asked for before one is loaded
    world.frames(1);
    EXPECT_FALSE(ads->bannerOnShow());
    EXPECT_EQ(ui.insetBottom(), 0);
    seconds(1.05);
    ASSERT_EQ(ads->bannerOnShow(), AdPlacement::BannerBottom);
    EXPECT_TRUE(shown(view().bottomBanner));
    EXPECT_FALSE(shown(view().topBanner));
    EXPECT_EQ(ui.insetBottom(), 100);
    EXPECT_EQ(ui.insetTop(), 0);
    EXPECT_FALSE(ads->isLoaded(AdKind::Banner)) << "the banner on show used it up";
    // No frame has run since the check above, so no new banner is loaded: a move has to keep the
    // one on show.
    ads->show(AdPlacement::BannerTop);      // a banner on show moves
    EXPECT_EQ(ads->bannerOnShow(), AdPlacement::BannerTop);
    EXPECT_TRUE(shown(view().topBanner));
    EXPECT_FALSE(shown(view().bottomBanner));
    EXPECT_EQ(ui.insetBottom(), 0);
    EXPECT_EQ(ui.insetTop(), 100);
    ads->hide(AdKind::Banner);
    EXPECT_FALSE(ads->bannerOnShow());
    EXPECT_FALSE(shown(view().topBanner));
    EXPECT_EQ(ui.insetTop(), 0);
    // Long enough for automatic caching to load another banner, which must not bring the strip
    // back.
    seconds(2);
    EXPECT_FALSE(ads->bannerOnShow()) << "a hidden banner stays hidden when the next loads";
}

TEST_F(HouseAds, EachLoadedAdPromotesTheNextEnvironment) {
    // With no kind cached automatically, each round loads exactly the one ad it asks for, so the
    // turn moves one step at a time.
    start(0);
    world.frames(1);
    std::vector<std::string> pictures;
    // Six rounds for five environments, so the last shows the turn coming back to env_city.
    for (int i = 0; i < 6; ++i) {
        ads->cache(kinds(AdKind::Interstitial));
        seconds(1.05);
        ads->show(AdPlacement::Interstitial);
        pictures.push_back(view().interstitial.picture.get()->sprite);
        EXPECT_FALSE(view().interstitial.line.get()->text.empty());
        ads->closeCard();
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"env_city", "env_desert", "env_snow", "env_jungle", "env_train", "env_city"}));
}

TEST_F(HouseAds, AnEventGoesToTheLogAndToTheAnalyticsFile) {
    // start() is not called: events are recorded without the service being initialised.
    ads->logEvent("level_started_snow");
    ads->logEvent("HighScore_0");
    EXPECT_NE(std::find(Log::history().begin(), Log::history().end(), "Analytics: level_started_snow"), Log::history().end());
    // Read while the service is still alive, so each event must have reached the file by the time
    // logEvent() returns.
    std::ifstream in(data.path() / "analytics.jsonl");
    std::vector<std::string> lines;
    // Compares only from the event field on, leaving out whatever stands before it. A line without
    // that field makes substr throw, which fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(",\"event\"")));
    EXPECT_EQ(lines, (std::vector<std::string>{",\"event\":\"level_started_snow\"}", ",\"event\":\"HighScore_0\"}"}));
}

}  // namespace
}  // namespace rollway::test
