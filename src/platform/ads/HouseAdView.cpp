/*
 * Passes the presses on an ad card to the ad service, and lists the view's widgets, adverts,
 * timings and pacing rules by name for the engine's class info. The view keeps no state of what is
 * on show; the service holds that.
 */
#include "platform/ads/HouseAdView.h"

#include "platform/ads/HouseAdService.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rollway {

namespace {
// Null when the engine's ad service is of another class, since the cast then fails; hence the test
// in both callers.
HouseAdService* serviceOf(Engine& engine) { return dynamic_cast<HouseAdService*>(engine.system<AdService>()); }
}  // namespace

// Hides nothing itself: the service decides which card this applies to, and its false for "no card
// on show" is dropped, so a stray press does nothing.
void HouseAdView::close() {
    if (HouseAdService* s = serviceOf(engine())) s->closeCard();
}

void HouseAdView::click() {
    if (HouseAdService* s = serviceOf(engine())) s->clickCard();
}

void HouseAdFace::describe(Fields<HouseAdFace>& f) {
    f.field("root", &HouseAdFace::root).field("picture", &HouseAdFace::picture).field("line", &HouseAdFace::line);
}

// The strings are the members' outside names, so renaming a C++ member need not change its string.
void HouseAdView::describe(Describe<HouseAdView>& d) {
    d.field("bottomBanner", &HouseAdView::bottomBanner)
        .field("topBanner", &HouseAdView::topBanner)
        .field("interstitial", &HouseAdView::interstitial)
        .field("rewardedVideo", &HouseAdView::rewardedVideo)
        .field("interstitialClose", &HouseAdView::interstitialClose)
        .field("countdownText", &HouseAdView::countdownText)
        .field("countdownBar", &HouseAdView::countdownBar)
        .field("adverts", &HouseAdView::adverts)
        .field("loadSeconds", &HouseAdView::loadSeconds)
        .field("retrySeconds", &HouseAdView::retrySeconds)
        .field("closeAfterSeconds", &HouseAdView::closeAfterSeconds)
        .field("videoSeconds", &HouseAdView::videoSeconds)
        .field("rewardAmount", &HouseAdView::rewardAmount)
        .field("rewardCurrency", &HouseAdView::rewardCurrency)
        .field("runScene", &HouseAdView::runScene)
        .field("quietRuns", &HouseAdView::quietRuns)
        .field("quietPlaySeconds", &HouseAdView::quietPlaySeconds)
        .field("playSecondsBetween", &HouseAdView::playSecondsBetween)
        .field("sessionRunsFirst", &HouseAdView::sessionRunsFirst)
        .method("close", &HouseAdView::close)
        .method("click", &HouseAdView::click);
}

ROLLWAY_REGISTER(HouseAdView)

}  // namespace rollway
