#pragma once
// The advertising service the game reaches through: three kinds of ad (interstitials,
// banners, rewarded videos) and named analytics events. The house-ad service
// (HouseAdService.h) is the default; an outside network's adapter would implement the same.
//
// Threads: the operations are called on the main thread. Callbacks may arrive on any
// thread, the service's own included; a listener that touches game objects must hand its
// work to the main thread (Engine::actions()). Listeners are held weakly: a listener that
// is gone is skipped.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace rollway {

class Engine;

// Ad kinds, as bits of a set.
enum class AdKind : unsigned { Interstitial = 1, Banner = 2, RewardedVideo = 4 };
using AdKinds = unsigned;
constexpr AdKinds kinds(AdKind k) { return static_cast<AdKinds>(k); }
constexpr AdKinds operator|(AdKind a, AdKind b) { return kinds(a) | kinds(b); }
constexpr AdKinds operator|(AdKinds a, AdKind b) { return a | kinds(b); }

// Where a shown ad goes.
enum class AdPlacement { Interstitial, BannerBottom, BannerTop, RewardedVideo };

class AdInitialisationListener {
public:
    virtual ~AdInitialisationListener() = default;
    // Empty when the service is ready.
    virtual void OnInitializationFinished(const std::vector<std::string>& errors) = 0;
};

class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void OnRewardedVideoFailedToLoad() = 0;
    virtual void OnRewardedVideoShowFailed() = 0;
    virtual void OnRewardedVideoShown() = 0;
    // Watched to the end: the reward. May come on a thread of the service.
    virtual void OnRewardedVideoFinished(double amount, const std::string& currency) = 0;
    virtual void OnRewardedVideoClosed(bool finished) = 0;
    virtual void OnRewardedVideoExpired() = 0;
    virtual void OnRewardedVideoClicked() = 0;
};

// One handler per interstitial event; an empty one is skipped.
struct InterstitialHandlers {
    std::function<void()> loaded, failedToLoad, shown, showFailed, closed, clicked, expired;
};

class AdService : public EngineSystem {
public:
    // The engine's ad service: the one installed, else the house-ad service, installed now.
    static AdService& of(Engine& engine);

    // Starts serving `served`; completion goes to `listener` (errors listed, if any).
    virtual void initialise(const std::string& appKey, AdKinds served, std::weak_ptr<AdInitialisationListener> listener) = 0;
    // With automatic caching on, the service loads the next ad of each kind by itself.
    virtual void setAutoCache(AdKinds which, bool on) = 0;
    virtual void setRewardedVideoListener(std::weak_ptr<RewardedVideoListener> listener) = 0;
    // Adds a subscriber; every subscriber hears every event.
    virtual void subscribeInterstitial(InterstitialHandlers handlers) = 0;
    // Starts loading one ad of each kind in `which`.
    virtual void cache(AdKinds which) = 0;
    virtual bool isLoaded(AdKind kind) const = 0;
    // Shows the ad; what becomes of it is told through the callbacks only.
    virtual void show(AdPlacement placement) = 0;
    // Removes a banner on show (the other kinds close themselves).
    virtual void hide(AdKind kind) = 0;
    // Records a named analytics event.
    virtual void logEvent(const std::string& name) = 0;
};

}  // namespace rollway
