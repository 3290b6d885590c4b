/*
 * Counts runs and seconds of play, and decides from them whether an interstitial may show. The
 * totals are loaded from the store at construction and written back as they change, while the
 * session's run count starts at zero each time. interstitialDue() only reads, so the caller must
 * report a shown ad through interstitialShown().
 */
#include "platform/ads/AdPacing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/store/PrefsStore.h"

namespace rollway {

namespace {
const char* const runsKey = "AdRuns";
const char* const playKey = "AdPlaySeconds";
const char* const lastShownKey = "AdLastInterstitial";

std::int32_t wholeSeconds(double s) {
    return s >= double(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                   : std::int32_t(std::floor(s));
}
}  // namespace

AdPacing::AdPacing(PrefsStore& store) : store_(store) {
    // A count that reads below zero (a hand-edited store) counts as none.
    runs_ = std::max(0, store_.getInt(runsKey, 0));
    savedSeconds_ = std::max(0, store_.getInt(playKey, 0));
    playSeconds_ = savedSeconds_;
    std::int32_t last = store_.getInt(lastShownKey, -1);
    // The shown time is stored rounded up and play time rounded down: shown at 400.3 s, they read
    // back as 401 and 400. The cap makes it 400, so the time since is never negative.
    lastShownAt_ = last < 0 ? -1 : std::min<double>(last, playSeconds_);
}

void AdPacing::runStarted() {
    if (runs_ < std::numeric_limits<int>::max()) ++runs_;
    ++sessionRuns_;
    store_.setInt(runsKey, runs_);
}

void AdPacing::played(double seconds) {
    // Written this way round so that NaN is turned away along with zero and negatives.
    if (!(seconds > 0)) return;
    playSeconds_ += seconds;
    // Written once a whole second has gone by, not every frame.
    std::int32_t whole = wholeSeconds(playSeconds_);
    if (whole != savedSeconds_) {
        savedSeconds_ = whole;
        store_.setInt(playKey, whole);
    }
}

void AdPacing::interstitialShown() {
    lastShownAt_ = playSeconds_;
    store_.setInt(lastShownKey, wholeSeconds(std::ceil(playSeconds_)));
}

bool AdPacing::interstitialDue(const AdPacingRules& rules) const {
    // Both run counts must be met, then the play time, then the gap since the last one.
    if (runs_ < rules.quietRuns || sessionRuns_ < rules.sessionRunsFirst) return false;
    if (playSeconds_ < rules.quietPlaySeconds) return false;
    return lastShownAt_ < 0 || playSeconds_ - lastShownAt_ >= rules.playSecondsBetween;
}

}  // namespace rollway
