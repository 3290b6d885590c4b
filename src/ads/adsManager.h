#pragma once
// The game's wrapper around the advertising service: it initialises the service once,
// logs the service's callbacks, turns a watched rewarded video into a revive of the tyre,
// and offers the ad requests and analytics events the rest of the game calls through
// `instance`. One wrapper lives for the whole application (placed in every scene, the first
// survives loads; a later copy removes itself when it is created).
//
// Threads: the operations run on the main thread. The service's callbacks may come on its
// own threads: their log lines are handed to the main thread when they do, and the
// rewarded-video completion is handed over whole, through the engine's action queue, so
// the revive runs on the main thread at its next drain.

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class adsManager : public Behaviour, public AdInitialisationListener, public RewardedVideoListener {
    ROLLWAY_BEHAVIOUR(adsManager)
public:
    static StaticInstance<adsManager> instance;

    // --- lifecycle ---
    void created() override;   // a later copy removes itself
    void started() override;   // survives loads; caching, listeners, initialisation, handlers

    // --- ad requests ---
    void hidebanner();
    void showbanner();          // at the bottom, loaded or not: it shows once it is
    void showbannertop();       // only when a banner is loaded
    void CacheBanner();
    void cacheinterstitial();
    void showinterstitial();    // only when one is loaded
    void cacherewarded();
    void showRewardedvideo();   // only when one is loaded; its completion revives the tyre

    // --- analytics events (of the three texts only `level` names the event) ---
    void LogLevelStarted(std::int32_t level);
    void logLevelStarted(const std::string& world, const std::string& level, const std::string& levelNo);
    void logSelectedMode(const std::string& world, const std::string& level, const std::string& levelNo);
    void loghighscore(std::int32_t highscore);
    void logLevelFailed(const std::string& world, const std::string& level, const std::string& levelNo);
    void logPurchase(const std::string& item);            // "purchase_tyre_street", "purchase_magnet_2"
    void logMissionCompleted(const std::string& mission); // "mission_completed_runCoins_500"

    // --- the service's callbacks: any thread ---
    void OnInitializationFinished(const std::vector<std::string>& errors) override;
    void OnRewardedVideoLoaded(bool isPrecache) override;
    void OnRewardedVideoFailedToLoad() override;
    void OnRewardedVideoShowFailed() override;
    void OnRewardedVideoShown() override;
    // Records the reward and queues the revive for the main thread; nothing else here.
    void OnRewardedVideoFinished(double amount, const std::string& currency) override;
    void OnRewardedVideoClosed(bool finished) override;
    void OnRewardedVideoExpired() override;
    void OnRewardedVideoClicked() override;
    void OnInterstitialLoaded();
    void OnInterstitialFailedToLoad();
    void OnInterstitialShown();
    void OnInterstitialShowFailed();
    void OnInterstitialClosed();
    void OnInterstitialClicked();
    void OnInterstitialExpired();

    // "level_started_" + "snow" and the like: every blank of `level` becomes "_".
    static std::string eventName(const std::string& prefix, const std::string& level);

    static void describe(Describe<adsManager>& d);

private:
    // A completed rewarded video, kept until the main thread has handled it.
    struct RewardRecord {
        double amount = 0;
        Ref<adsManager> wrapper;
    };
    static void handOver(const RewardRecord& record);   // main thread
    void reviveForVideo(double amount);                  // main thread
    void say(std::string line);                          // a log line, from any thread
    AdService& service();

    std::thread::id mainThread_;
    // The revive panel that was open when the video was asked for: the video revives only
    // while that very panel is still open.
    ObjectRef videoFor_;
};

}  // namespace rollway
