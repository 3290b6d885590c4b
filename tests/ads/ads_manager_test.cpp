// The ads wrapper against a recording service: its start-up order, its requests, the
// analytics event names and log lines (from the wrapper and from the game's call sites),
// the service's callbacks and their log lines (from the main thread and from another), and
// one wrapper for the application.

#include <gtest/gtest.h>

#include <functional>

#include <thread>

#include "ads/AdSettings.h"
#include "ads/adsManager.h"
#include "economy/prefsManager.h"
#include "flow/gameManager.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// What the wrapper asked of the service, in order, as short lines.
class RecordingAds : public AdService {
public:
    std::vector<std::string> calls;
    // Bit mask that isLoaded answers from. Tests set it by hand; neither cache nor show changes
    // it.
    AdKinds loaded = 0;
    // Held weakly, as handed over, so the recorder does not keep the wrapper alive and a test can
    // see when it has gone.
    std::weak_ptr<RewardedVideoListener> rewarded;
    std::weak_ptr<AdInitialisationListener> init;
    // Kept so that tests can call the handlers themselves, playing the part of the service.
    std::vector<InterstitialHandlers> subscribers;

    // The served kinds are written as the decimal value of their mask, the same form the constant
    // "all" below has.
    void initialise(const std::string& key, AdKinds served, std::weak_ptr<AdInitialisationListener> l) override {
        calls.push_back("initialise " + key + " " + std::to_string(served));
        init = l;
    }
    void setAutoCache(AdKinds which, bool on) override {
        calls.push_back("autoCache " + std::to_string(which) + (on ? " on" : " off"));
    }
    void setRewardedVideoListener(std::weak_ptr<RewardedVideoListener> l) override {
        calls.push_back("rewardedListener");
        rewarded = l;
    }
    void subscribeInterstitial(InterstitialHandlers h) override {
        calls.push_back("subscribe");
        subscribers.push_back(std::move(h));
    }
    void cache(AdKinds which) override { calls.push_back("cache " + std::to_string(which)); }
    bool isLoaded(AdKind kind) const override { return (loaded & kinds(kind)) != 0; }
    void show(AdPlacement p) override {
        // Indexed by the placement's numeric value, so the order here must follow AdPlacement's
        // own.
        static const char* names[] = {"Interstitial", "BannerBottom", "BannerTop", "RewardedVideo"};
        calls.push_back(std::string("show ") + names[int(p)]);
    }
    void hide(AdKind kind) override { calls.push_back("hide " + std::to_string(kinds(kind))); }
    void logEvent(const std::string& name) override { calls.push_back("event " + name); }
};

// A world with one started wrapper on a recording service. The calls and log lines of the start-up
// are put aside in SetUp, so a test sees only what it causes itself.
class AdsWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        Engine& e = world.engine();
        // The service goes in before the wrapper is created, since the wrapper calls it as soon as
        // it starts. The engine owns the recorder; the two pointers kept here only look at it.
        ads = &e.addSystem<AdService>(std::make_unique<RecordingAds>());
        recorder = static_cast<RecordingAds*>(ads);
        // A static that outlives each world, so a value left by an earlier test in the same
        // process is reset.
        prefsManager::coins = 0;
        e.createObject("prefs")->add<prefsManager>();
        game = &e.createObject("game")->add<gameManager>();
        wrapper = &e.createObject("adsManager")->add<adsManager>();
        // The wrapper starts in this frame, not when it is added; until then there is no instance
        // and no subscriber.
        world.frames(1);
        ASSERT_TRUE(adsManager::instance.is(wrapper));
        recorder->calls.clear();
        logFrom = Log::history().size();
    }
    // Log lines since the test's own start.
    std::vector<std::string> lines() const {
        // logFrom is an index into a history shared by the whole process and bounded in length, so
        // it is good only while no older lines have been dropped.
        return {Log::history().begin() + std::ptrdiff_t(logFrom), Log::history().end()};
    }

    // Declared before the world, which takes its path: members are built in this order and
    // destroyed in reverse, so the folder outlasts the world.
    TempDir data;
    TestWorld world{data.path()};
    AdService* ads = nullptr;
    RecordingAds* recorder = nullptr;
    gameManager* game = nullptr;
    adsManager* wrapper = nullptr;
    std::size_t logFrom = 0;
};

// The three kinds joined into one mask and written in decimal, to match the recorder's lines.
const std::string all = std::to_string(AdKind::Interstitial | AdKind::Banner | AdKind::RewardedVideo);

TEST(AdsWrapperStartUp, CachingThenTheListenerThenInitialisationWithTheKeyThenTheInterstitialHandlers) {
    TestWorld world;
    auto* recorder = static_cast<RecordingAds*>(&world.engine().addSystem<AdService>(std::make_unique<RecordingAds>()));
    ObjectRef o = world.engine().createObject("adsManager");
    adsManager& wrapper = o->add<adsManager>();
    EXPECT_TRUE(recorder->calls.empty()) << "nothing before the wrapper starts";
    world.frames(1);
    // The whole list is compared, so an extra, missing or reordered call fails as well.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"autoCache " + all + " on", "rewardedListener",
                                                         "initialise " + std::string(ads::applicationKey) + " " + all,
                                                         "subscribe"}));
    EXPECT_TRUE(adsManager::instance.is(&wrapper));
    EXPECT_TRUE(o->survivesLoads());
    // The listener points at a base part of the wrapper, so the wrapper is cast to that same base
    // before the addresses are compared.
    EXPECT_EQ(recorder->rewarded.lock().get(), static_cast<RewardedVideoListener*>(&wrapper));
    EXPECT_EQ(recorder->init.lock().get(), static_cast<AdInitialisationListener*>(&wrapper));
    ASSERT_EQ(recorder->subscribers.size(), 1u);
    const InterstitialHandlers& h = recorder->subscribers[0];
    // Other tests call these handlers directly, so each one must be set.
    EXPECT_TRUE(h.loaded && h.failedToLoad && h.shown && h.showFailed && h.closed && h.clicked && h.expired);
}

TEST(AdsWrapperStartUp, ALaterCopyRemovesItselfAndInitialisesNothing) {
    TestWorld world;
    auto* recorder = static_cast<RecordingAds*>(&world.engine().addSystem<AdService>(std::make_unique<RecordingAds>()));
    adsManager& first = world.engine().createObject("adsManager")->add<adsManager>();
    world.frames(1);
    recorder->calls.clear();
    ObjectRef copy = world.engine().createObject("adsManager (2)");
    copy->add<adsManager>();
    // The copy starts in the first of these frames; the second leaves room for its removal to be
    // carried out.
    world.frames(2);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(adsManager::instance.is(&first));
    EXPECT_FALSE(copy) << "the copy is gone";
}

// Unlike the test above, both copies start in the same frame, so the one created first must win
// without a frame's lead.
TEST(AdsWrapperStartUp, TwoCopiesInOneSceneLeaveTheFirst) {
    TestWorld world;
    auto* recorder = static_cast<RecordingAds*>(&world.engine().addSystem<AdService>(std::make_unique<RecordingAds>()));
    adsManager& first = world.engine().createObject("a")->add<adsManager>();
    world.engine().createObject("b")->add<adsManager>();
    world.frames(2);
    EXPECT_TRUE(adsManager::instance.is(&first));
    int initialised = 0;
    // rfind with position 0 matches only at the start of the line, and each match adds 1.
    for (const std::string& c : recorder->calls) initialised += c.rfind("initialise", 0) == 0;
    EXPECT_EQ(initialised, 1);
}

TEST_F(AdsWrapper, RequestsAskWhetherAnAdIsLoadedExceptTheBottomBanner) {
    struct Case {
        const char* request;
        void (adsManager::*call)();
        AdKinds loaded;
        std::vector<std::string> calls;
    };
    const std::string banner = std::to_string(kinds(AdKind::Banner));
    // The "nothing loaded" rows for the interstitial and the rewarded video do have a different
    // kind loaded, so a request that asked about the wrong kind would show an ad and fail here.
    const std::vector<Case> cases = {
        {"showbanner, nothing loaded", &adsManager::showbanner, 0, {"show BannerBottom"}},
        {"showbannertop, nothing loaded", &adsManager::showbannertop, 0, {}},
        {"showbannertop, a banner loaded", &adsManager::showbannertop, kinds(AdKind::Banner), {"show BannerTop"}},
        {"showinterstitial, nothing loaded", &adsManager::showinterstitial, kinds(AdKind::Banner), {}},
        {"showinterstitial, loaded", &adsManager::showinterstitial, kinds(AdKind::Interstitial), {"show Interstitial"}},
        {"showRewardedvideo, nothing loaded", &adsManager::showRewardedvideo, kinds(AdKind::Interstitial), {}},
        {"showRewardedvideo, loaded", &adsManager::showRewardedvideo, kinds(AdKind::RewardedVideo), {"show RewardedVideo"}},
        {"CacheBanner", &adsManager::CacheBanner, 0, {"cache " + banner}},
        {"cacheinterstitial", &adsManager::cacheinterstitial, 0, {"cache " + std::to_string(kinds(AdKind::Interstitial))}},
        {"cacherewarded", &adsManager::cacherewarded, 0, {"cache " + std::to_string(kinds(AdKind::RewardedVideo))}},
        {"hidebanner", &adsManager::hidebanner, kinds(AdKind::Banner), {"hide " + banner}},
    };
    for (const Case& c : cases) {
        recorder->calls.clear();
        recorder->loaded = c.loaded;
        std::invoke(c.call, *wrapper);
        EXPECT_EQ(recorder->calls, c.calls) << c.request;
    }
    // logFrom is not moved between the cases, so this covers all of them together: hiding the
    // banner is the only request that writes a line.
    EXPECT_EQ(lines(), std::vector<std::string>{"hide Banner"});
}

TEST_F(AdsWrapper, EventNamesAndTheirLogLines) {
    // Differs from the "snow" passed below, which shows that the start's log line takes the saved
    // environment while its event takes the argument.
    world.engine().prefs().setString("selected_env", "desert");
    struct Case {
        const char* what;
        std::function<void()> send;
        std::string event;
        std::vector<std::string> log;
    };
    adsManager& w = *wrapper;
    // Blanks are replaced one for one, not merged or trimmed: "snow  pass " becomes "snow__pass_".
    // Only the argument is treated so; the blank inside "level_started: " stays, and so does the
    // one in "big world" in the log line.
    const std::vector<Case> cases = {
        {"started in snow", [&] { w.logLevelStarted("", "snow", ""); }, "level_started_snow", {"LevelStarteddesert"}},
        {"blanks become _", [&] { w.logLevelStarted("w", "snow  pass ", "3"); }, "level_started_snow__pass_", {"LevelStarteddesert"}},
        {"failed in desert", [&] { w.logLevelFailed("", "desert", ""); }, "level_Failed_desert", {"Mode Failed: "}},
        {"the world reaches only the line", [&] { w.logLevelFailed("big world", "old town", "7"); }, "level_Failed_old_town",
         {"Mode Failed: big world"}},
        {"selected mode", [&] { w.logSelectedMode("", "night run", ""); }, "level_started: night_run", {"Mode Name: night_run"}},
        {"level number", [&] { w.LogLevelStarted(12); }, "LevelStarted12", {"LevelStarted = 12"}},
        {"high score: no line", [&] { w.loghighscore(0); }, "HighScore_0", {}},
    };
    for (const Case& c : cases) {
        recorder->calls.clear();
        logFrom = Log::history().size();
        c.send();
        EXPECT_EQ(recorder->calls, std::vector<std::string>{"event " + c.event}) << c.what;
        EXPECT_EQ(lines(), c.log) << c.what;
    }
}

// With no key saved the first call sends 0. The second sends 420, and so does the third, because
// 300 did not replace the better 420. The new 900 is not sent by its own save.
TEST_F(AdsWrapper, TheHighScoreSaveSendsTheBestAsItStoodBeforeIt) {
    ASSERT_FALSE(world.engine().prefs().hasKey("HighScore"));
    game->setPrefs_HighScore(420);   // a fresh install's first save
    game->setPrefs_HighScore(300);
    game->setPrefs_HighScore(900);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"event HighScore_0", "event HighScore_420", "event HighScore_420"}));
}

TEST_F(AdsWrapper, EachCallbackWritesItsLineOrNothing) {
    adsManager& w = *wrapper;
    struct Case {
        const char* callback;
        std::function<void()> call;
        const char* line;   // "" = none
    };
    const std::vector<Case> cases = {
        {"OnInitializationFinished", [&] { w.OnInitializationFinished({"an error"}); }, ""},
        {"OnRewardedVideoLoaded", [&] { w.OnRewardedVideoLoaded(true); }, ""},
        {"OnRewardedVideoFailedToLoad", [&] { w.OnRewardedVideoFailedToLoad(); }, "RewardedVideo finished"},
        {"OnRewardedVideoShowFailed", [&] { w.OnRewardedVideoShowFailed(); }, ""},
        {"OnRewardedVideoShown", [&] { w.OnRewardedVideoShown(); }, "Reward Video Show"},
        {"OnRewardedVideoClosed", [&] { w.OnRewardedVideoClosed(false); }, ""},
        {"OnRewardedVideoExpired", [&] { w.OnRewardedVideoExpired(); }, ""},
        {"OnRewardedVideoClicked", [&] { w.OnRewardedVideoClicked(); }, ""},
        {"loaded", [&] { recorder->subscribers[0].loaded(); }, "Interstitial loaded"},
        {"failedToLoad", [&] { recorder->subscribers[0].failedToLoad(); }, "Interstitial failed to load"},
        {"shown", [&] { recorder->subscribers[0].shown(); }, "Interstitial shown"},
        {"showFailed", [&] { recorder->subscribers[0].showFailed(); }, "Interstitial show failed"},
        {"closed", [&] { recorder->subscribers[0].closed(); }, ""},
        {"clicked", [&] { recorder->subscribers[0].clicked(); }, "Interstitial clicked"},
        {"expired", [&] { recorder->subscribers[0].expired(); }, "Interstitial expired"},
    };
    // These calls come from the main thread, so the line must be there at once, before a frame has
    // run.
    for (const Case& c : cases) {
        logFrom = Log::history().size();
        c.call();
        std::vector<std::string> want;
        if (*c.line) want.push_back(c.line);
        EXPECT_EQ(lines(), want) << c.callback;
        // A frame would write anything still queued, so a line both written and queued would show
        // up twice here.
        world.frames(1);
        EXPECT_EQ(lines(), want) << c.callback << ": nothing more follows";
    }
    // The calls are not cleared inside the loop, so this speaks for every callback in the table.
    EXPECT_TRUE(recorder->calls.empty()) << "callbacks ask nothing of the service";
}

TEST_F(AdsWrapper, ALineFromAnotherThreadIsWrittenByTheMainThreadAtItsNextFrame) {
    std::thread service([&] {
        recorder->subscribers[0].shown();
        wrapper->OnRewardedVideoFailedToLoad();
    });
    // Joined before the log is read, so the callbacks have surely finished, and an empty log means
    // their lines are waiting rather than late.
    service.join();
    EXPECT_TRUE(lines().empty());
    world.frames(1);
    // The lines also keep the order in which the other thread sent them.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Interstitial shown", "RewardedVideo finished"}));
}

TEST_F(AdsWrapper, HandlersOfAGoneWrapperAreSkipped) {
    // Copied out first, because the recorder belongs to the engine and goes with it. After the
    // relaunch the fixture's recorder, game and wrapper pointers must not be used.
    InterstitialHandlers h = recorder->subscribers[0];
    std::weak_ptr<RewardedVideoListener> listener = recorder->rewarded;
    world.relaunch();   // the engine and every behaviour go
    EXPECT_TRUE(listener.expired());
    h.shown();          // reaches nobody, harms nobody
}

}  // namespace
}  // namespace rollway::test
