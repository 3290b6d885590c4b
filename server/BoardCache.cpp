/*
 * Answers board reads from a shared immutable snapshot, and reads the store again, outside the
 * lock, once that snapshot has aged out or been dropped.
 */
#include "BoardCache.h"

#include <algorithm>

namespace rollway::server {

std::vector<leaderboard::Entry> BoardCache::top(std::int64_t start, int count) {
    count = std::clamp(count, 1, leaderboard::maxRows);
    start = std::max<std::int64_t>(start, 0);
    // A range that reaches past the kept rows goes to the store: if maxRows were 100, start 95
    // with count 10 would.
    if (start + count > leaderboard::maxRows) return board_.top(start, count);
    auto snapshot = fresh();
    const auto& rows = snapshot->rows;
    auto from = std::min<std::size_t>(std::size_t(start), rows.size());
    auto to = std::min<std::size_t>(from + std::size_t(count), rows.size());
    return {rows.begin() + std::ptrdiff_t(from), rows.begin() + std::ptrdiff_t(to)};
}

void BoardCache::drop() {
    std::lock_guard lock(mutex_);
    snapshot_.reset();
    ++generation_;
}

std::shared_ptr<const BoardCache::Snapshot> BoardCache::fresh() {
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        if (snapshot_ && Clock::now() - snapshot_->readAt < maxAge) return snapshot_;
        generation = generation_;
    }
    // The age counts from before the read, so a kept snapshot is never older than maxAge.
    auto readAt = Clock::now();
    auto snapshot = std::make_shared<const Snapshot>(Snapshot{board_.top(0, leaderboard::maxRows), readAt});
    std::lock_guard lock(mutex_);
    // After a drop() during the read these rows may predate the write, so they answer this caller
    // but are not kept.
    if (generation == generation_ && (!snapshot_ || snapshot_->readAt < readAt)) snapshot_ = snapshot;
    return snapshot;
}

}  // namespace rollway::server
