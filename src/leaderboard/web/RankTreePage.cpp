/*
 * Keeps the bests in one vector sorted by Above, so a rank is simply an index. Every lookup is a
 * binary search, which holds only while insert is the one way in.
 */
#include "leaderboard/RankTree.h"

#include <algorithm>

namespace rollway::leaderboard {

// A page's board holds its one player: a sorted list does.
struct RankTree::Order {
    std::vector<Ranked> bests;
};

RankTree::RankTree() : order_(std::make_unique<Order>()) {}
RankTree::~RankTree() = default;

void RankTree::insert(const Ranked& best) {
    auto& bests = order_->bests;
    bests.insert(std::lower_bound(bests.begin(), bests.end(), best, Above{}), best);
}

// The search lands on the first entry not above `best`, which may be another one; erasing what is
// absent does nothing.
void RankTree::erase(const Ranked& best) {
    auto& bests = order_->bests;
    auto it = std::lower_bound(bests.begin(), bests.end(), best, Above{});
    if (it != bests.end() && it->seq == best.seq && it->value == best.value) bests.erase(it);
}

std::int64_t RankTree::positionOf(const Ranked& best) const {
    const auto& bests = order_->bests;
    return std::lower_bound(bests.begin(), bests.end(), best, Above{}) - bests.begin();
}

// `start` must not be negative. With 3 bests, start 1 and count 10 give the last 2.
std::vector<Ranked> RankTree::range(std::int64_t start, int count) const {
    const auto& bests = order_->bests;
    if (start >= std::int64_t(bests.size())) return {};
    auto from = bests.begin() + start;
    return {from, from + std::min<std::int64_t>(count, bests.end() - from)};
}

std::int64_t RankTree::size() const { return std::int64_t(order_->bests.size()); }

}  // namespace rollway::leaderboard
