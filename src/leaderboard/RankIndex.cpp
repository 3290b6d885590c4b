#include "leaderboard/RankIndex.h"

#include <algorithm>
#include <mutex>
#include <tuple>

#ifndef __EMSCRIPTEN__
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#endif

namespace rollway::leaderboard {
namespace {

struct Above {
    bool operator()(const Ranked& a, const Ranked& b) const {
        return std::tie(b.value, a.seq) < std::tie(a.value, b.seq);
    }
};

}  // namespace

#ifndef __EMSCRIPTEN__
// libstdc++'s policy-based red-black tree, each node knowing the size of its subtree.
struct RankIndex::Tree {
    __gnu_pbds::tree<Ranked, __gnu_pbds::null_type, Above, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        bests;
    void insert(const Ranked& r) { bests.insert(r); }
    void erase(const Ranked& r) { bests.erase(r); }
    std::int64_t positionOf(const Ranked& r) const { return std::int64_t(bests.order_of_key(r)); }
    std::vector<Ranked> range(std::int64_t start, int count) const {
        std::vector<Ranked> out;
        for (auto it = bests.find_by_order(std::size_t(start)); it != bests.end() && int(out.size()) < count; ++it)
            out.push_back(*it);
        return out;
    }
    std::int64_t size() const { return std::int64_t(bests.size()); }
};
#else
// A page's board holds its one player: a sorted list does.
struct RankIndex::Tree {
    std::vector<Ranked> bests;
    void insert(const Ranked& r) { bests.insert(std::lower_bound(bests.begin(), bests.end(), r, Above{}), r); }
    void erase(const Ranked& r) {
        auto it = std::lower_bound(bests.begin(), bests.end(), r, Above{});
        if (it != bests.end() && it->seq == r.seq && it->value == r.value) bests.erase(it);
    }
    std::int64_t positionOf(const Ranked& r) const {
        return std::lower_bound(bests.begin(), bests.end(), r, Above{}) - bests.begin();
    }
    std::vector<Ranked> range(std::int64_t start, int count) const {
        if (start >= std::int64_t(bests.size())) return {};
        auto from = bests.begin() + start;
        return {from, from + std::min<std::int64_t>(count, bests.end() - from)};
    }
    std::int64_t size() const { return std::int64_t(bests.size()); }
};
#endif

RankIndex::RankIndex() : tree_(std::make_unique<Tree>()) {}
RankIndex::~RankIndex() = default;

void RankIndex::place(const Ranked& best, const Ranked* replaced) {
    std::unique_lock lock(mutex_);
    if (replaced) tree_->erase(*replaced);
    tree_->insert(best);
}

std::int64_t RankIndex::positionOf(std::int32_t value, std::int64_t seq) const {
    std::shared_lock lock(mutex_);
    return tree_->positionOf(Ranked{value, seq, 0});
}

std::vector<Ranked> RankIndex::range(std::int64_t start, int count) const {
    std::shared_lock lock(mutex_);
    return tree_->range(start, count);
}

std::int64_t RankIndex::size() const {
    std::shared_lock lock(mutex_);
    return tree_->size();
}

}  // namespace rollway::leaderboard
