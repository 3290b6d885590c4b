#pragma once
// The order behind RankIndex, the platform's own: libstdc++'s order-statistic tree, each
// node knowing the size of its subtree (RankTreeDesktop.cpp), or on a page, whose board
// holds its one player, a sorted list (web/RankTreePage.cpp). Not locked: RankIndex locks
// around every call.

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "leaderboard/LeaderboardStore.h"

namespace rollway::leaderboard {

// One account's best on the board; `seq` orders equal values (lower reached first).
struct Ranked {
    std::int32_t value = 0;
    std::int64_t seq = 0;
    AccountId account = 0;
};

// The board's order: higher values first, equal values in the order they were reached.
struct Above {
    bool operator()(const Ranked& a, const Ranked& b) const {
        return std::tie(b.value, a.seq) < std::tie(a.value, b.seq);
    }
};

// Held by one RankIndex (not copied: its order is the index's own).
class RankTree {
public:
    RankTree();
    ~RankTree();

    void insert(const Ranked& best);
    void erase(const Ranked& best);
    std::int64_t positionOf(const Ranked& best) const;   // how many stand above it
    std::vector<Ranked> range(std::int64_t start, int count) const;
    std::int64_t size() const;

private:
    struct Order;
    std::unique_ptr<Order> order_;
};

}  // namespace rollway::leaderboard
