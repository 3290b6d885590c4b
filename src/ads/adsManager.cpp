/*
 * Stands between the game's code and the ad service. started() claims the shared instance,
 * switches on automatic caching and registers weak references to this object for the callbacks.
 * The rewarded video takes the longest path: showRewardedvideo() remembers the revive panel,
 * OnRewardedVideoFinished() queues a record, handOver() looks the wrapper up again, and
 * reviveForVideo() checks the panel before it revives.
 */
#include "ads/adsManager.h"

#include <charconv>

#include "ads/AdSettings.h"
#include "economy/StoreKeys.h"
#include "flow/uiManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/scene/Singleton.h"
#include "world/AbilityManager.h"

namespace rollway {

StaticInstance<adsManager> adsManager::instance;

namespace {
constexpr AdKinds allKinds = AdKind::Interstitial | AdKind::Banner | AdKind::RewardedVideo;

// A double as it prints by default: the shortest text that reads back the same ("1", "0.5").
std::string plain(double v) {
    // The shortest form of a double takes at most 24 characters, as "-2.2250738585072014e-308"
    // does, so 32 are enough. to_chars writes no terminating zero.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}
}  // namespace

AdService& adsManager::service() { return AdService::of(engine()); }

// --- lifecycle ----------------------------------------------------------------------------------

void adsManager::created() {
    // One wrapper for the application: a copy in a later scene goes before it starts.
    if (instance.alive()) engine().destroy(gameObject());
}

void adsManager::started() {
    // The frames' thread: the first scene may be built on another (a windowed start builds
    // it while the window opens), but its starts and frames run here.
    mainThread_ = std::this_thread::get_id();
    // created() may miss this case, since instance is claimed only here. The copy that loses
    // returns before it touches the service, which therefore gets one set of listeners and
    // handlers.
    if (!claimInstance(*this, instance, Survives::Loads)) return;   // two copies in one scene: the first stays
    AdService& ads = service();
    ads.setAutoCache(allKinds, true);
    auto self = std::static_pointer_cast<adsManager>(shared_from_this());
    ads.setRewardedVideoListener(std::weak_ptr<RewardedVideoListener>(self));
    ads.initialise(ads::applicationKey, allKinds, std::weak_ptr<AdInitialisationListener>(self));
    // Each handler reaches the wrapper only while it exists.
    std::weak_ptr<adsManager> weak = self;
    // Turns a member function into a plain callback. The pointer from lock() is held until the
    // handler returns, so the wrapper cannot be destroyed in the middle of a call from another
    // thread.
    auto to = [weak](void (adsManager::*handler)()) {
        return [weak, handler] {
            if (auto w = weak.lock()) ((*w).*handler)();
        };
    };
    InterstitialHandlers h;
    h.loaded = to(&adsManager::OnInterstitialLoaded);
    h.failedToLoad = to(&adsManager::OnInterstitialFailedToLoad);
    h.shown = to(&adsManager::OnInterstitialShown);
    h.showFailed = to(&adsManager::OnInterstitialShowFailed);
    h.closed = to(&adsManager::OnInterstitialClosed);
    h.clicked = to(&adsManager::OnInterstitialClicked);
    h.expired = to(&adsManager::OnInterstitialExpired);
    ads.subscribeInterstitial(std::move(h));
}

// --- ad requests ------------------------------------------------------------------------------------

void adsManager::hidebanner() {
    Log::info("hide Banner");
    service().hide(AdKind::Banner);
}

void adsManager::showbanner() { service().show(AdPlacement::BannerBottom); }

void adsManager::showbannertop() {
    if (service().isLoaded(AdKind::Banner)) service().show(AdPlacement::BannerTop);
}

void adsManager::CacheBanner() { service().cache(kinds(AdKind::Banner)); }
void adsManager::cacheinterstitial() { service().cache(kinds(AdKind::Interstitial)); }
void adsManager::cacherewarded() { service().cache(kinds(AdKind::RewardedVideo)); }

void adsManager::showinterstitial() {
    if (service().isLoaded(AdKind::Interstitial)) service().show(AdPlacement::Interstitial);
}

void adsManager::showRewardedvideo() {
    // Tested before the panel is recorded, so a request that shows nothing leaves videoFor_ as it
    // was. The recording comes before show(), so the completion finds it however soon it arrives.
    if (!service().isLoaded(AdKind::RewardedVideo)) return;
    uiManager* hud = uiManager::Instance.live();
    videoFor_ = hud ? hud->revivePanel_Object : ObjectRef();
    service().show(AdPlacement::RewardedVideo);
}

// --- analytics events ----------------------------------------------------------------------------------

std::string adsManager::eventName(const std::string& prefix, const std::string& level) {
    // The scan starts after the prefix, whose own blanks stay: "level_started_" with "Snow Hill"
    // gives "level_started_Snow_Hill". Only the space character is replaced, one for one.
    std::string name = prefix + level;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (name[i] == ' ') name[i] = '_';
    return name;
}

void adsManager::LogLevelStarted(std::int32_t level) {
    service().logEvent("LevelStarted" + std::to_string(level));
    Log::info("LevelStarted = " + std::to_string(level));
}

void adsManager::logLevelStarted(const std::string&, const std::string& level, const std::string&) {
    service().logEvent(eventName("level_started_", level));
    Log::info("LevelStarted" + engine().prefs().getString(storeKey::selectedEnv));
}

void adsManager::logSelectedMode(const std::string&, const std::string& level, const std::string&) {
    // The empty prefix has the whole text cleaned; the fixed part is added afterwards and keeps
    // its blank, so "Night Run" is sent as "level_started: Night_Run".
    std::string mode = eventName("", level);
    service().logEvent("level_started: " + mode);
    Log::info("Mode Name: " + mode);
}

void adsManager::loghighscore(std::int32_t highscore) { service().logEvent("HighScore_" + std::to_string(highscore)); }

void adsManager::logPurchase(const std::string& item) { service().logEvent(eventName("purchase_", item)); }

void adsManager::logMissionCompleted(const std::string& mission) {
    service().logEvent(eventName("mission_completed_", mission));
}

void adsManager::logLevelFailed(const std::string& world, const std::string& level, const std::string&) {
    service().logEvent(eventName("level_Failed_", level));
    Log::info("Mode Failed: " + world);
}

// --- the service's callbacks ----------------------------------------------------------------------------

void adsManager::say(std::string line) {
    // Until started() sets mainThread_ it equals no running thread's id, so a line that comes
    // earlier is queued.
    if (std::this_thread::get_id() == mainThread_) {
        Log::info(line);
        return;
    }
    // The task owns the text and does not capture the wrapper, so the line can still be written
    // after the wrapper is destroyed.
    engine().actions().post([line = std::move(line)] { Log::info(line); });
}

void adsManager::OnInitializationFinished(const std::vector<std::string>&) {}
void adsManager::OnRewardedVideoLoaded(bool) {}
// "finished" for a failed load: the line the game has always written.
void adsManager::OnRewardedVideoFailedToLoad() { say("RewardedVideo finished"); }
void adsManager::OnRewardedVideoShowFailed() {}
void adsManager::OnRewardedVideoShown() { say("Reward Video Show"); }
// Closing brings no revive, whatever the flag says: that hangs on OnRewardedVideoFinished() alone.
void adsManager::OnRewardedVideoClosed(bool) {}
void adsManager::OnRewardedVideoExpired() {}
void adsManager::OnRewardedVideoClicked() {}
void adsManager::OnInterstitialLoaded() { say("Interstitial loaded"); }
void adsManager::OnInterstitialFailedToLoad() { say("Interstitial failed to load"); }
void adsManager::OnInterstitialShown() { say("Interstitial shown"); }
void adsManager::OnInterstitialShowFailed() { say("Interstitial show failed"); }
void adsManager::OnInterstitialClosed() {}
void adsManager::OnInterstitialClicked() { say("Interstitial clicked"); }
void adsManager::OnInterstitialExpired() { say("Interstitial expired"); }

void adsManager::OnRewardedVideoFinished(double amount, const std::string&) {
    // Queued even when the callback comes on the main thread, so the revive does not run inside
    // the service's call. The Ref lets the drain find out whether the wrapper still exists.
    RewardRecord record{amount, Ref<adsManager>(this)};
    engine().actions().post([record] { handOver(record); });
}

void adsManager::handOver(const RewardRecord& record) {
    if (adsManager* wrapper = record.wrapper.get()) wrapper->reviveForVideo(record.amount);
    else Log::info("RewardedVideo Finished, amount = " + plain(record.amount) + ", with no wrapper left: nothing revives");
}

// `amount` goes to the log only; the revive is the same whatever its value. If the revive panel
// has closed by the time the queue drains, the call ends with a log line.
void adsManager::reviveForVideo(double amount) {
    Log::info("RewardedVideo Finished, amount = " + plain(amount) + ", by " + gameObject().name());
    AbilityManager* abilities = AbilityManager::instance.live();
    // Only the run whose revive panel asked for the video, and only while that panel is open.
    if (!abilities || !videoFor_.activeInHierarchy()) {
        Log::info("RewardedVideo Finished with no run to revive: nothing revives");
        return;
    }
    // Dropped before the revive, so a second completion of the same video no longer finds the
    // panel.
    videoFor_ = ObjectRef();
    abilities->reviveTyre(true);
}

// --- the table ------------------------------------------------------------------------------------------------

void adsManager::describe(Describe<adsManager>& d) {
    // The texts are separate from the C++ names and must be changed by hand with them.
    // LogLevelStarted, which takes a number, is listed; logLevelStarted, which takes three texts,
    // is not.
    d.instance(&instance)
        .method("hidebanner", &adsManager::hidebanner)
        .method("showbanner", &adsManager::showbanner)
        .method("showbannertop", &adsManager::showbannertop)
        .method("CacheBanner", &adsManager::CacheBanner)
        .method("cacheinterstitial", &adsManager::cacheinterstitial)
        .method("showinterstitial", &adsManager::showinterstitial)
        .method("cacherewarded", &adsManager::cacherewarded)
        .method("showRewardedvideo", &adsManager::showRewardedvideo)
        .method("LogLevelStarted", &adsManager::LogLevelStarted)
        .method("loghighscore", &adsManager::loghighscore);
}

ROLLWAY_REGISTER(adsManager)

}  // namespace rollway
