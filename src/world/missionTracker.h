#pragma once
// Counts a run's events for the player's missions: the collision handler and the tyre call
// in where a coin, a magnet, a battery or a ramp is taken and where the tyre rolls and
// scores. A completed mission pays its coins at once and the next row of the table takes
// its place; every three completed raise the score multiplier, which the tyre's score
// counts with. One per load of the game scene (a run; a revive goes on with it); calls
// without one do nothing and score by one.

#include <cstdint>
#include <optional>

#include "platform/scene/ClassInfo.h"
#include "world/missionBook.h"

namespace rollway {

class Text;

enum class missionEvent { coin, magnet, battery, ramp, rolled };

class missionTracker : public Behaviour {
    ROLLWAY_BEHAVIOUR(missionTracker)
public:
    static StaticInstance<missionTracker> instance;
    static std::uint64_t changes;       // bumped at every change of progress (the boards follow it)

    Ref<Text> multiplierLabel;          // the HUD's "x2"
    std::int32_t multiplier = 1;        // this run's, as the score counts it
    std::int32_t runCoins = 0;
    bool runMagnet = false;             // a magnet taken: no "score without a magnet" this run

    void created() override;
    void started() override;            // the run starts: a run in its environment counts

    // The events, from where they happen. Safe without a tracker.
    static void count(missionEvent e, float amount = 1);
    // The score after one more driven frame: `score` plus the multiplier.
    static std::int32_t scored(std::int32_t score);

    const missionBook* book() const { return book_ ? &*book_ : nullptr; }

    static void describe(Describe<missionTracker>& d);

private:
    void on(missionEvent e, float amount);
    void onScore(std::int32_t score);
    void settle(int slot, std::int32_t progress);
    void showMultiplier();
    std::optional<missionBook> book_;
    float rolled_ = 0;                  // units rolled not yet counted whole
};

}  // namespace rollway
