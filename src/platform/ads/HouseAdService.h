#pragma once
// The default ad service: house ads that promote the game itself, drawn by our own UI from
// a template (default "HouseAds", whose root carries a HouseAdView and a full-screen
// Canvas). Nothing leaves the machine.
//
// - A kind is loaded `loadSeconds` after it is cached; showing one uses it up, and with
//   automatic caching the next load starts at once (after a failed load, `retrySeconds`
//   later). Adverts are taken in turn.
// - A banner shows at the bottom or the top as soon as one is loaded, and the UI lays the
//   other canvases out in the rest of the screen, so it never covers a control.
// - The interstitial is a full-screen card whose close control appears after
//   `closeAfterSeconds`; the rewarded video a full-screen card with a countdown of
//   `videoSeconds` and a close control. Closing the video early forfeits the reward.
// - Timers run in real time (a paused game still shows its ads), once per frame.
// - Interstitials are paced (AdPacing.h, rules on the HouseAdView): one that is not due
//   reads as not loaded, so the game's "show it if loaded" shows nothing.
//
// Threads: every callback comes on the main thread, in the service's frame step or within
// the operation that caused it, except OnRewardedVideoFinished, which a worker thread
// delivers; the service waits for that thread before it carries on, so the hand-over is
// queued before the frame's action queue is drained and runs repeat exactly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdPacing.h"
#include "platform/ads/AdService.h"
#include "platform/ads/AnalyticsLog.h"
#include "platform/scene/Ref.h"

namespace rollway {

class HouseAdView;

class HouseAdService : public AdService {
public:
    HouseAdService(Engine& engine, std::string templateName = "HouseAds");
    ~HouseAdService() override;

    // --- the service ---
    void initialise(const std::string& appKey, AdKinds served, std::weak_ptr<AdInitialisationListener> listener) override;
    void setAutoCache(AdKinds which, bool on) override;
    void setRewardedVideoListener(std::weak_ptr<RewardedVideoListener> listener) override;
    void subscribeInterstitial(InterstitialHandlers handlers) override;
    void cache(AdKinds which) override;
    bool isLoaded(AdKind kind) const override;
    void show(AdPlacement placement) override;
    void hide(AdKind kind) override;
    void logEvent(const std::string& name) override;

    void beginFrame() override;
    void sceneChanged() override;

    // --- the player's controls, and the test script's (`ad ...`) ---
    // The rewarded video on show ends now, watched (its completion on the worker thread).
    bool finishVideo();
    // The card on show closes without a reward. False when none shows.
    bool closeCard();
    // A press on the card on show.
    bool clickCard();
    // The next load of that kind fails.
    void failNextLoad(AdKind kind);
    // The loaded ad of that kind expires and a load under way stops; automatic caching
    // starts the next.
    void unload(AdKind kind);

    // --- what shows ---
    enum class Card { none, interstitial, rewardedVideo };
    Card cardOnShow() const { return card_; }
    std::optional<AdPlacement> bannerOnShow() const { return bannerShown_; }
    bool initialised() const { return initialised_; }
    const AdPacing& pacing() const { return pacing_; }
    // Whether the application key is 48 lowercase hexadecimal digits.
    static bool validKey(const std::string& key);

private:
    struct Slot {
        AdKind kind;
        bool served = false;
        bool autoCache = false;
        bool loaded = false;
        bool failNext = false;
        double loadingLeft = -1;   // seconds until the load ends; < 0: none under way
        std::size_t advert = 0;    // what the loaded ad promotes
    };
    Slot& slot(AdKind kind);
    const Slot& slot(AdKind kind) const;
    void startLoad(Slot& s, double seconds);
    void loadEnded(Slot& s);
    void used(Slot& s);            // a shown ad is used up
    void showBanner(AdPlacement where);
    void showCard(Card card, std::size_t advert);
    void hideCard();
    void setFace(const struct HouseAdFace& face, std::size_t advert, bool shown);
    void updateCountdown();
    HouseAdView* view() const;
    AdPacingRules pacingRules() const;
    bool interstitialDue() const;
    template <class F> void tellInterstitial(F handler);
    template <class F> void tellRewarded(F call);

    Engine& engine_;
    std::string templateName_;
    AnalyticsLog analytics_;
    AdPacing pacing_;
    bool initialiseCalled_ = false;
    bool initialised_ = false;           // called, and ready to serve
    std::vector<std::string> initErrors_;
    std::weak_ptr<AdInitialisationListener> initListener_;
    bool initReportDue_ = false;
    std::weak_ptr<RewardedVideoListener> rewarded_;
    std::vector<InterstitialHandlers> interstitial_;
    Slot slots_[3] = {{AdKind::Interstitial}, {AdKind::Banner}, {AdKind::RewardedVideo}};
    Ref<HouseAdView> view_;
    std::size_t nextAdvert_ = 0;
    std::optional<AdPlacement> bannerWanted_;   // asked for; shows once a banner is loaded
    std::optional<AdPlacement> bannerShown_;
    std::size_t bannerAdvert_ = 0;
    Card card_ = Card::none;
    double cardTime_ = 0;                       // seconds the card has been on show
};

}  // namespace rollway
