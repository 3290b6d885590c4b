/*
 * Serves the game's own adverts from a template with a HouseAdView on its root. initialise() loads
 * that template; from then on beginFrame() drives everything: it counts down each slot's load,
 * runs the card on show and reports the outcome to listeners. Each ad kind has a slot that goes
 * from idle through loading to loaded, and showing an ad empties it again. One card, interstitial
 * or rewarded video, can be up at a time, while the banner is tracked separately. AdPacing has the
 * last word on interstitials.
 */
#include "platform/ads/HouseAdService.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/ads/HouseAdView.h"
#include "platform/core/Log.h"
#include "platform/core/Workers.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace rollway {

namespace {
bool has(AdKinds set, AdKind k) { return (set & kinds(k)) != 0; }
}  // namespace

HouseAdService::HouseAdService(Engine& engine, std::string templateName)
    : engine_(engine),
      templateName_(std::move(templateName)),
      analytics_(engine.config().dataDir),
      pacing_(engine.prefs()) {}

HouseAdService::~HouseAdService() = default;

// Checks the form only: length, digits and the letters a to f. Capital letters are refused.
bool HouseAdService::validKey(const std::string& key) {
    return key.size() == 48 &&
           std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Loops over the slots go by each slot's own kind, so this order has to agree with the kinds the
// slots carry.
HouseAdService::Slot& HouseAdService::slot(AdKind kind) {
    return slots_[kind == AdKind::Interstitial ? 0 : kind == AdKind::Banner ? 1 : 2];
}
const HouseAdService::Slot& HouseAdService::slot(AdKind kind) const {
    return slots_[kind == AdKind::Interstitial ? 0 : kind == AdKind::Banner ? 1 : 2];
}

// Null until initialise() has found a view, and again if its object is gone, so most callers test
// it.
HouseAdView* HouseAdService::view() const { return view_.get(); }

// Read from the view at each question, so a value changed there counts at once. Without a view the
// defaults of AdPacingRules hold.
AdPacingRules HouseAdService::pacingRules() const {
    AdPacingRules rules;
    if (const HouseAdView* v = view()) {
        rules.quietRuns = v->quietRuns;
        rules.quietPlaySeconds = v->quietPlaySeconds;
        rules.playSecondsBetween = v->playSecondsBetween;
        rules.sessionRunsFirst = v->sessionRunsFirst;
    }
    return rules;
}

bool HouseAdService::interstitialDue() const { return pacing_.interstitialDue(pacingRules()); }

// The event is named by a pointer to member, such as &InterstitialHandlers::closed. A handler
// added during the walk hears the next event, not this one.
template <class F>
void HouseAdService::tellInterstitial(F handler) {
    // A handler may subscribe more: walk a copy.
    std::vector<InterstitialHandlers> subscribers = interstitial_;
    for (const InterstitialHandlers& h : subscribers)
        if (const auto& f = h.*handler) f();
}

template <class F>
void HouseAdService::tellRewarded(F call) {
    // The lock keeps the listener alive for the length of the call.
    if (auto listener = rewarded_.lock()) call(*listener);
}

// --- the service ------------------------------------------------------------------------------

void HouseAdService::initialise(const std::string& appKey, AdKinds served,
                                std::weak_ptr<AdInitialisationListener> listener) {
    // One attempt per service: a second call changes nothing and its listener is not told,
    // whatever came of the first.
    if (initialiseCalled_) {
        Log::info("House ads: already initialised");
        return;
    }
    initialiseCalled_ = true;
    initListener_ = std::move(listener);
    // The result is handed over by the next beginFrame(), so the listener is never called from
    // inside initialise().
    initReportDue_ = true;
    initErrors_.clear();
    if (!validKey(appKey)) initErrors_.push_back("the application key is not 48 lowercase hexadecimal digits");
    if (TemplateRef faces = engine_.loadTemplate(templateName_)) {
        ObjectRef root{engine_.instantiate(faces)};
        // The view must outlive scene changes, because the adverts, timings and faces are all read
        // from it.
        engine_.keepAcrossLoads(root.get());
        HouseAdView* v = root ? root->find<HouseAdView>() : nullptr;
        if (!v) initErrors_.push_back("the template " + templateName_ + " has no HouseAdView on its root");
        view_ = Ref<HouseAdView>(v);
        if (v)
            for (const HouseAdFace* face : {&v->bottomBanner, &v->topBanner, &v->interstitial, &v->rewardedVideo})
                face->root.setActive(false);
    } else {
        initErrors_.push_back("the template " + templateName_ + " cannot be loaded");
    }
    // Every problem found is listed, not just the first. initialised_ stays false, so later calls
    // to cache() and setAutoCache() start no load.
    if (!initErrors_.empty()) {
        for (const std::string& e : initErrors_) Log::info("House ads: " + e + "; no ads will show");
        return;
    }
    initialised_ = true;
    // Started inside a run (a game opened straight on it): that run counts too.
    sceneChanged();
    // Automatic caching may have been switched on before this call; those slots start loading now.
    for (Slot& s : slots_) {
        s.served = has(served, s.kind);
        if (s.served && s.autoCache) startLoad(s, view()->loadSeconds);
    }
}

void HouseAdService::setAutoCache(AdKinds which, bool on) {
    for (Slot& s : slots_) {
        if (!has(which, s.kind)) continue;
        s.autoCache = on;
        // A negative loadingLeft means no load is running. The test keeps a repeated call from
        // restarting a load that is under way.
        if (on && initialised_ && s.served && !s.loaded && s.loadingLeft < 0) startLoad(s, view()->loadSeconds);
    }
}

void HouseAdService::setRewardedVideoListener(std::weak_ptr<RewardedVideoListener> listener) {
    rewarded_ = std::move(listener);
}

void HouseAdService::subscribeInterstitial(InterstitialHandlers handlers) { interstitial_.push_back(std::move(handlers)); }

void HouseAdService::cache(AdKinds which) {
    if (!initialised_) return;
    for (Slot& s : slots_)
        if (has(which, s.kind) && s.served && !s.loaded && s.loadingLeft < 0) startLoad(s, view()->loadSeconds);
}

bool HouseAdService::isLoaded(AdKind kind) const {
    // For an interstitial the answer also covers pacing: one that is loaded but not yet due reads
    // as not loaded. show() relies on this same test.
    return slot(kind).loaded && (kind != AdKind::Interstitial || interstitialDue());
}

void HouseAdService::show(AdPlacement placement) {
    switch (placement) {
    case AdPlacement::BannerBottom:
    case AdPlacement::BannerTop:
        // The wish is kept even when nothing is loaded, and loadEnded() then puts the banner up at
        // this place.
        bannerWanted_ = placement;
        if (bannerShown_) showBanner(placement);   // moves it
        else if (slot(AdKind::Banner).loaded) showBanner(placement);
        return;
    case AdPlacement::Interstitial: {
        Slot& s = slot(AdKind::Interstitial);
        // One not due stays loaded for when it is.
        if (!isLoaded(AdKind::Interstitial) || card_ != Card::none) {
            tellInterstitial(&InterstitialHandlers::showFailed);
            return;
        }
        std::size_t advert = s.advert;
        // The slot is emptied, the pacing clock set and the card put up before subscribers are
        // told, so a handler that asks about the ads sees the new state.
        used(s);
        pacing_.interstitialShown();
        showCard(Card::interstitial, advert);
        tellInterstitial(&InterstitialHandlers::shown);
        return;
    }
    case AdPlacement::RewardedVideo: {
        Slot& s = slot(AdKind::RewardedVideo);
        if (!s.loaded || card_ != Card::none) {
            tellRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoShowFailed(); });
            return;
        }
        std::size_t advert = s.advert;
        used(s);
        showCard(Card::rewardedVideo, advert);
        tellRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoShown(); });
        return;
    }
    }
}

// Forgetting the wish matters as much as hiding the faces: otherwise the next banner to load would
// bring itself back. The insets return to zero so the interface gets its full height again.
void HouseAdService::hide(AdKind kind) {
    if (kind != AdKind::Banner) return;
    bannerWanted_.reset();
    bannerShown_.reset();
    if (HouseAdView* v = view()) {
        v->bottomBanner.root.setActive(false);
        v->topBanner.root.setActive(false);
    }
    if (auto* ui = engine_.system<UiSystem>()) ui->setInsets(0, 0);
}

void HouseAdService::logEvent(const std::string& name) {
    Log::info("Analytics: " + name);
    analytics_.append(name);
}

// --- loading --------------------------------------------------------------------------------------

void HouseAdService::startLoad(Slot& s, double seconds) { s.loadingLeft = std::max(0.0, seconds); }

// Refills the slot only under automatic caching; without it the slot stays empty until cache() is
// called.
void HouseAdService::used(Slot& s) {
    s.loaded = false;
    if (s.autoCache && s.loadingLeft < 0) startLoad(s, view() ? view()->loadSeconds : 1);
}

void HouseAdService::loadEnded(Slot& s) {
    // Marks the slot idle first, so that a retry or a handler's own call to cache() can start a
    // load.
    s.loadingLeft = -1;
    if (s.failNext) {
        s.failNext = false;
        // The retry starts before the failure is told, so a handler that calls cache() finds a
        // load running and does not restart it.
        if (s.autoCache) startLoad(s, view() ? view()->retrySeconds : 5);
        if (s.kind == AdKind::Interstitial) tellInterstitial(&InterstitialHandlers::failedToLoad);
        if (s.kind == AdKind::RewardedVideo) tellRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoFailedToLoad(); });
        return;
    }
    s.loaded = true;
    std::size_t n = view() ? view()->adverts.size() : 0;
    // All kinds share one counter and so take turns through the list: with three adverts,
    // successive loads get 0, 1, 2, then 0 again. An empty list gives 0, which setFace() ignores.
    s.advert = n ? nextAdvert_++ % n : 0;
    if (s.kind == AdKind::Interstitial) tellInterstitial(&InterstitialHandlers::loaded);
    if (s.kind == AdKind::RewardedVideo) tellRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoLoaded(false); });
    if (s.kind == AdKind::Banner && bannerWanted_ && !bannerShown_) showBanner(*bannerWanted_);
}

// Holds for one load: loadEnded() clears the mark when it uses it.
void HouseAdService::failNextLoad(AdKind kind) { slot(kind).failNext = true; }

void HouseAdService::unload(AdKind kind) {
    Slot& s = slot(kind);
    bool was = s.loaded;
    s.loaded = false;
    s.loadingLeft = -1;
    // A load that was already running starts over with its full time. The expired event below goes
    // out only if an ad was really loaded.
    if (initialised_ && s.served && s.autoCache) startLoad(s, view() ? view()->loadSeconds : 1);
    if (!was) return;
    if (kind == AdKind::Interstitial) tellInterstitial(&InterstitialHandlers::expired);
    if (kind == AdKind::RewardedVideo) tellRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoExpired(); });
}

// --- what shows ------------------------------------------------------------------------------------

void HouseAdService::setFace(const HouseAdFace& face, std::size_t advert, bool shown) {
    face.root.setActive(shown);
    HouseAdView* v = view();
    // Hiding stops here and leaves the face's last picture and line in place. With no adverts the
    // face is still shown, with what the template put there.
    if (!shown || !v || v->adverts.empty()) return;
    const HouseAdvert& a = v->adverts[advert % v->adverts.size()];
    if (Image* picture = face.picture.get()) picture->sprite = a.picture;
    if (Text* line = face.line.get()) line->text = a.line;
}

void HouseAdService::showBanner(AdPlacement where) {
    HouseAdView* v = view();
    if (!v) return;
    Slot& s = slot(AdKind::Banner);
    if (!bannerShown_) {
        // A fresh banner takes the loaded ad; a banner on show only moves.
        bannerAdvert_ = s.advert;
        used(s);
    }
    bannerShown_ = where;
    bool bottom = where == AdPlacement::BannerBottom;
    // Both faces are set each time, so a banner that moves from bottom to top also leaves its old
    // place.
    setFace(v->bottomBanner, bannerAdvert_, bottom);
    setFace(v->topBanner, bannerAdvert_, !bottom);
    const HouseAdFace& face = bottom ? v->bottomBanner : v->topBanner;
    const UiRect* r = face.root ? face.root->find<UiRect>() : nullptr;
    // The strip's height is kept free at the banner's edge, bottom value first: a strip 100 high
    // gives (100, 0) at the bottom and (0, 100) at the top.
    float strip = r ? r->size.y : 0;
    if (auto* ui = engine_.system<UiSystem>()) ui->setInsets(bottom ? strip : 0, bottom ? 0 : strip);
}

void HouseAdService::showCard(Card card, std::size_t advert) {
    HouseAdView* v = view();
    if (!v) return;
    card_ = card;
    cardTime_ = 0;
    if (card == Card::interstitial) {
        setFace(v->interstitial, advert, true);
        // The close control waits until beginFrame() has counted closeAfterSeconds; hidden here
        // because the last showing left it on.
        v->interstitialClose.setActive(false);
    } else {
        setFace(v->rewardedVideo, advert, true);
        // Filled in at once, so the end of the previous video's countdown is not seen.
        updateCountdown();
    }
}

void HouseAdService::hideCard() {
    card_ = Card::none;
    if (HouseAdView* v = view()) {
        v->interstitial.root.setActive(false);
        v->rewardedVideo.root.setActive(false);
    }
}

void HouseAdService::updateCountdown() {
    HouseAdView* v = view();
    if (!v) return;
    // The lower limit keeps the division for the bar away from zero. For a 30 s video at 12.4 s,
    // 17.6 s are left: the text says 18 and the bar stands at about 0.59. The tiny subtraction
    // stops a rounding error from turning an exact 17 into 18.
    double length = std::max(0.001f, v->videoSeconds);
    double left = std::clamp(length - cardTime_, 0.0, length);
    if (Text* t = v->countdownText.get()) t->text = std::to_string(int(std::ceil(left - 1e-9)));
    if (Image* bar = v->countdownBar.get()) bar->setFillAmount(float(left / length));
}

// Tells the reward first and the closing second, each to the listener directly. Returns false and
// does nothing unless a rewarded video is up.
bool HouseAdService::finishVideo() {
    if (card_ != Card::rewardedVideo) return false;
    HouseAdView* v = view();
    double amount = v ? v->rewardAmount : 1;
    std::string currency = v ? v->rewardCurrency : "";
    // The completion comes on a thread of the service, as an outside network's would.
    std::weak_ptr<RewardedVideoListener> listener = rewarded_;
    // Captures copies and a weak reference, so the call needs nothing of this service while it
    // runs on the other thread.
    auto finished = [listener, amount, currency] {
        if (auto l = listener.lock()) l->OnRewardedVideoFinished(amount, currency);
    };
    // Joined at once, so the reward has been handled before the card goes. The main thread is
    // blocked meanwhile: a listener that waited for main-thread work here would never return, so
    // it has to queue that work instead.
    if (hasWorkerThreads()) std::thread(finished).join();
    else finished();   // a page has no threads: there it comes on the main thread
    hideCard();
    tellRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoClosed(true); });
    return true;
}

// Closing a rewarded video this way reports false, and no reward is told. The kind is noted first
// because hideCard() clears it; the card is gone before the listeners hear, so they may show
// another.
bool HouseAdService::closeCard() {
    Card was = card_;
    if (was == Card::none) return false;
    hideCard();
    if (was == Card::interstitial) tellInterstitial(&InterstitialHandlers::closed);
    else tellRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoClosed(false); });
    return true;
}

// A click is only reported; the card stays up and its timer runs on.
bool HouseAdService::clickCard() {
    if (card_ == Card::interstitial) tellInterstitial(&InterstitialHandlers::clicked);
    else if (card_ == Card::rewardedVideo) tellRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoClicked(); });
    return card_ != Card::none;
}

void HouseAdService::sceneChanged() {
    // Must be called once per scene load, since each call in the run's scene counts as a further
    // run.
    if (HouseAdView* v = view(); v && engine_.currentScene() == v->runScene) pacing_.runStarted();
}

// --- the frame --------------------------------------------------------------------------------------

void HouseAdService::beginFrame() {
    if (initReportDue_) {
        // Cleared before the call, so the report goes out once.
        initReportDue_ = false;
        if (auto l = initListener_.lock()) l->OnInitializationFinished(initErrors_);
    }
    HouseAdView* pacedBy = view();
    // Play time uses scaled game time, which stands still in a paused game, while loads and cards
    // below use real time and carry on through a pause.
    if (pacedBy && engine_.currentScene() == pacedBy->runScene) pacing_.played(engine_.time().deltaTime);
    double dt = engine_.time().unscaledDeltaTime;
    for (Slot& s : slots_) {
        if (s.loadingLeft < 0) continue;
        s.loadingLeft -= dt;
        // Even a load of zero seconds ends here, in a frame, and never inside the call that
        // started it. The small tolerance absorbs the rounding left by adding up many frame times.
        if (s.loadingLeft <= 1e-9) loadEnded(s);
    }
    if (card_ == Card::none) return;
    cardTime_ += dt;
    HouseAdView* v = view();
    if (!v) return;
    if (card_ == Card::interstitial) {
        if (cardTime_ >= v->closeAfterSeconds - 1e-9) v->interstitialClose.setActive(true);
    } else {
        updateCountdown();
        // The video ends by itself through the same path as a direct call to finishVideo(), after
        // the countdown has been brought up to date.
        if (cardTime_ >= v->videoSeconds - 1e-9) finishVideo();
    }
}

}  // namespace rollway
