#pragma once
// The house ads' faces: the widgets of the template the house-ad service shows (a bottom
// and a top banner, the interstitial card, the rewarded-video card), the adverts they take
// in turn, and the service's timings. Its close and click controls call the service.

#include <string>
#include <vector>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Image;
class Text;

// What one loaded ad promotes.
struct HouseAdvert {
    std::string picture;   // a sprite
    std::string line;

    static void describe(Fields<HouseAdvert>& f) { f.field("picture", &HouseAdvert::picture).field("line", &HouseAdvert::line); }
};

// One placement's widgets: its root (shown while the ad is), its picture and its line.
struct HouseAdFace {
    ObjectRef root;
    Ref<Image> picture;
    Ref<Text> line;

    static void describe(Fields<HouseAdFace>& f);
};

class HouseAdView : public Behaviour {
    ROLLWAY_BEHAVIOUR(HouseAdView)
public:
    HouseAdFace bottomBanner, topBanner, interstitial, rewardedVideo;
    ObjectRef interstitialClose;      // shown once closeAfterSeconds have passed
    Ref<Text> countdownText;          // the rewarded video's whole seconds left
    Ref<Image> countdownBar;          // its fill runs down with them
    std::vector<HouseAdvert> adverts; // one per loaded ad, in turn

    float loadSeconds = 1;            // from a cache (or a show, with automatic caching) to loaded
    float retrySeconds = 5;           // from a failed load to the next try (automatic caching)
    float closeAfterSeconds = 2;      // before the interstitial's close control appears
    float videoSeconds = 5;           // the rewarded video's length
    float rewardAmount = 1;
    std::string rewardCurrency = "revive";

    // Interstitial pacing (AdPacing.h): what a new player is spared, and the gap after.
    int runScene = 2;                 // the scene whose loads are runs and whose time is play
    int quietRuns = 3;
    float quietPlaySeconds = 300;
    float playSecondsBetween = 180;
    int sessionRunsFirst = 1;

    // --- control hooks ---
    void close();   // the close control of the card on show
    void click();   // the card's picture

    static void describe(Describe<HouseAdView>& d);
};

}  // namespace rollway
