#pragma once
// The top of the board, kept in this process for less than a second: reads of the top rows
// (the game's top ten, the public page) are served from it without a store read. A write
// through this process that changes the board (a better score, a new name) drops it at
// once; a write through another process shows here within the second. Any thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "leaderboard/Leaderboard.h"

namespace rollway::server {

class BoardCache {
public:
    // Under a second, so that with the time a read takes a post through another process
    // still shows within the second.
    static constexpr std::chrono::milliseconds maxAge{800};

    explicit BoardCache(leaderboard::Leaderboard& board) : board_(board) {}

    // Rows from `start`, at most `count` (1..maxRows); from the kept top when they lie in it.
    std::vector<leaderboard::Entry> top(std::int64_t start, int count);

    // The board changed through this process: the next read goes to the store.
    void drop();

private:
    using Clock = std::chrono::steady_clock;
    struct Snapshot {
        std::vector<leaderboard::Entry> rows;   // the first maxRows rows
        Clock::time_point readAt;
    };
    std::shared_ptr<const Snapshot> fresh();

    leaderboard::Leaderboard& board_;
    std::mutex mutex_;
    std::shared_ptr<const Snapshot> snapshot_;
    std::uint64_t generation_ = 0;   // counts drops, so that a read begun before one is not kept
};

}  // namespace rollway::server
