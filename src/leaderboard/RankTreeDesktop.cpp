/*
 * Keeps bests sorted in a tree with subtree sizes, so that a position and the best at a position
 * are both found without a walk from the top.
 */
#include "leaderboard/RankTree.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace rollway::leaderboard {

// libstdc++'s policy-based red-black tree, each node knowing the size of its subtree.
struct RankTree::Order {
    __gnu_pbds::tree<Ranked, __gnu_pbds::null_type, Above, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        bests;
};

RankTree::RankTree() : order_(std::make_unique<Order>()) {}
RankTree::~RankTree() = default;

void RankTree::insert(const Ranked& best) { order_->bests.insert(best); }

void RankTree::erase(const Ranked& best) { order_->bests.erase(best); }

// Counts the keys strictly above, whether `best` is present or not: with (50, 1), (40, 2) and (40,
// 3) kept, (40, 3) gets 2.
std::int64_t RankTree::positionOf(const Ranked& best) const { return std::int64_t(order_->bests.order_of_key(best)); }

std::vector<Ranked> RankTree::range(std::int64_t start, int count) const {
    std::vector<Ranked> out;
    const auto& bests = order_->bests;
    // A start at or past the size finds end(), so the result is empty.
    for (auto it = bests.find_by_order(std::size_t(start)); it != bests.end() && int(out.size()) < count; ++it)
        out.push_back(*it);
    return out;
}

std::int64_t RankTree::size() const { return std::int64_t(order_->bests.size()); }

}  // namespace rollway::leaderboard
