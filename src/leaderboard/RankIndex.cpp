/*
 * Puts a lock around the tree: place holds it alone, so a reader never meets an account with its
 * old best gone and the new one missing.
 */
#include "leaderboard/RankIndex.h"

#include <mutex>

namespace rollway::leaderboard {

RankIndex::RankIndex() = default;
RankIndex::~RankIndex() = default;

void RankIndex::place(const Ranked& best, const Ranked* replaced) {
    std::unique_lock lock(mutex_);
    if (replaced) tree_.erase(*replaced);
    tree_.insert(best);
}

std::int64_t RankIndex::positionOf(std::int32_t value, std::int64_t seq) const {
    std::shared_lock lock(mutex_);
    // The account stays 0 because Above compares value and seq only.
    return tree_.positionOf(Ranked{value, seq, 0});
}

std::vector<Ranked> RankIndex::range(std::int64_t start, int count) const {
    std::shared_lock lock(mutex_);
    return tree_.range(start, count);
}

std::int64_t RankIndex::size() const {
    std::shared_lock lock(mutex_);
    return tree_.size();
}

}  // namespace rollway::leaderboard
