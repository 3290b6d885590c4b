#pragma once
// The board's order kept in memory, for positions in logarithmic time: every account's
// best as (value, when it was reached), higher values first, equal values in the order
// they were reached. An order-statistic tree answers "how many stand above this best" and
// "who stands at position N" without walking the rows above. Any thread: reads share a
// lock, a change takes it alone.

#include <cstdint>
#include <shared_mutex>
#include <vector>

#include "leaderboard/RankTree.h"

namespace rollway::leaderboard {

class RankIndex {
public:
    RankIndex();
    ~RankIndex();
    RankIndex(const RankIndex&) = delete;
    RankIndex& operator=(const RankIndex&) = delete;

    // Puts `best` on the board, taking away `replaced` (the account's former best) if any.
    void place(const Ranked& best, const Ranked* replaced);

    // The position `best` holds (or would hold): how many bests stand above it.
    std::int64_t positionOf(std::int32_t value, std::int64_t seq) const;

    // At most `count` bests from position `start`.
    std::vector<Ranked> range(std::int64_t start, int count) const;

    std::int64_t size() const;

private:
    mutable std::shared_mutex mutex_;
    RankTree tree_;
};

}  // namespace rollway::leaderboard
