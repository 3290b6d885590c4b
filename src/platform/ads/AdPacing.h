#pragma once
// When the house ads let an interstitial show: never in a new player's first runs or first
// minutes of play, never before a session's first run, and then at most one per stretch of
// play. Play is game time spent in the run's scene (a paused game does not count). The
// counts live in the preferences store, so they outlast a session; a fresh data folder is a
// fresh install. Main thread only.

#include <cstdint>

namespace rollway {

class PrefsStore;

// The rules, set on the HouseAdView; all zero lets every loaded interstitial show.
struct AdPacingRules {
    int quietRuns = 3;                 // runs a new player plays before the first interstitial
    float quietPlaySeconds = 300;      // and seconds of play
    float playSecondsBetween = 180;    // seconds of play from one interstitial to the next
    int sessionRunsFirst = 1;          // runs of this session before one may show
};

class AdPacing {
public:
    explicit AdPacing(PrefsStore& store);

    void runStarted();                 // the run's scene has loaded
    void played(double seconds);       // game seconds spent in a run
    void interstitialShown();
    bool interstitialDue(const AdPacingRules& rules) const;

    int runs() const { return runs_; }
    int sessionRuns() const { return sessionRuns_; }
    double playSeconds() const { return playSeconds_; }

private:
    PrefsStore& store_;
    int runs_ = 0;
    int sessionRuns_ = 0;
    double playSeconds_ = 0;
    std::int32_t savedSeconds_ = 0;    // whole seconds last written
    double lastShownAt_ = -1;          // play seconds at the last interstitial; < 0: none yet
};

}  // namespace rollway
