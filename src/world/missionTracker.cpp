/*
 * Feeds the events of a run into the mission book and pays for missions that complete. The static
 * count() and scored() find the live tracker and pass on to on() and onScore(), which pick the
 * slots whose kind matches. All progress goes through settle(), the one place that advances, pays
 * and replaces. Until started() has found a mission table there is no book, and mission progress
 * is dropped.
 */
#include "world/missionTracker.h"

#include <cmath>

#include "ads/adsManager.h"
#include "audio/AudioManager.h"
#include "economy/StoreKeys.h"
#include "economy/prefsManager.h"
#include "platform/core/Log.h"
#include "platform/math/Saturate.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Singleton.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "world/missions.h"

namespace rollway {

StaticInstance<missionTracker> missionTracker::instance;
// Goes up once the book is loaded and at each settle(), even one that leaves the progress as it
// was, so a changed value means the missions may differ.
std::uint64_t missionTracker::changes = 0;

void missionTracker::created() { claimInstance(*this, instance); }

void missionTracker::started() {
    const missionTable* table = missionTable::instance.live();
    if (!table) return;
    book_.emplace(engine().prefs(), *table);
    multiplier = book_->multiplier();
    const std::string env = engine().prefs().getString(storeKey::selectedEnv);
    for (int i = 0; i < missionBook::active; ++i) {
        const missionSlot& s = book_->slot(i);
        // A run in the selected environment counts as it starts. Each slot is looked at once, so a
        // mission that settle() newly puts in this slot does not count the same start.
        if (s.row && s.row->kind == "envRuns" && s.row->env == env) settle(i, s.progress + 1);
    }
    showMultiplier();
    ++changes;
}

void missionTracker::count(missionEvent e, float amount) {
    if (missionTracker* t = instance.live()) t->on(e, amount);
}

// The step added is the multiplier, or 1 without a tracker. A mission completed by onScore()
// raises the multiplier only from the next call on.
std::int32_t missionTracker::scored(std::int32_t score) {
    missionTracker* t = instance.live();
    std::int32_t next = addSaturated(score, t ? t->multiplier : 1);
    if (t) t->onScore(next);
    return next;
}

void missionTracker::on(missionEvent e, float amount) {
    // Written as a negated test so that NaN is dropped along with zero and negative amounts.
    if (!book_ || !(amount > 0)) return;
    std::int32_t whole = 0;
    if (e == missionEvent::rolled) {
        rolled_ += amount;
        whole = std::int32_t(rolled_);
        if (whole <= 0) return;
        // The fraction is carried over: two calls of 0.6 make 1.2, of which 1 is counted and 0.2
        // stays for the next.
        rolled_ -= float(whole);
    } else {
        whole = std::int32_t(std::lround(amount));
    }
    if (e == missionEvent::coin) runCoins = addSaturated(runCoins, whole);
    // No mission kind stands for a magnet; the flag shuts onScore() off for as long as it stays
    // set.
    if (e == missionEvent::magnet) runMagnet = true;
    const char* kind = e == missionEvent::coin ? "coins" : e == missionEvent::battery ? "batteries"
                       : e == missionEvent::ramp ? "ramps" : e == missionEvent::rolled ? "roll" : "";
    for (int i = 0; i < missionBook::active; ++i) {
        const missionSlot& s = book_->slot(i);
        if (!s.row) continue;
        // The slot is settled at most once per event. The else matters because settle() may
        // already have put another mission into it. Kinds matched here add to the stored progress,
        // while "runCoins" reports the run's total.
        if (s.row->kind == kind) settle(i, addSaturated(s.progress, whole));
        else if (e == missionEvent::coin && s.row->kind == "runCoins") settle(i, runCoins);
    }
}

void missionTracker::onScore(std::int32_t score) {
    if (!book_ || runMagnet) return;
    for (int i = 0; i < missionBook::active; ++i) {
        const missionSlot& s = book_->slot(i);
        if (s.row && s.row->kind == "scoreNoMagnet" && score > s.progress) settle(i, score);
    }
}

void missionTracker::settle(int slot, std::int32_t progress) {
    ++changes;
    if (!book_->advance(slot, progress)) return;
    // Refers to the table's row, not to the slot, so it still names the finished mission after
    // replace() has changed the slot.
    const mission& done = *book_->slot(slot).row;
    std::string name = done.kind + "_" + std::to_string(done.target);
    Log::info("Mission complete: " + std::to_string(done.target) + " " + done.caption + " (+" +
              std::to_string(done.reward) + " coins)");
    book_->replace(slot);
    // The reward and the new mission are kept in the same flush.
    prefsManager::coins = addSaturated(prefsManager::coins, done.reward);
    prefsManager::UpdateCoins();
    if (adsManager* ads = adsManager::instance.get()) ads->logMissionCompleted(name);
    playSound("rewardClaimed");
    // Read after replace() has counted the completion: the third one takes it from 1 to 2.
    multiplier = book_->multiplier();
    showMultiplier();
}

void missionTracker::showMultiplier() {
    if (Text* label = multiplierLabel.get()) label->text = "x" + std::to_string(multiplier);
}

void missionTracker::describe(Describe<missionTracker>& d) {
    d.instance(&instance)
        .field("multiplierLabel", &missionTracker::multiplierLabel)
        .field("multiplier", &missionTracker::multiplier)
        .field("runCoins", &missionTracker::runCoins)
        .field("runMagnet", &missionTracker::runMagnet);
}

ROLLWAY_REGISTER(missionTracker)

}  // namespace rollway
