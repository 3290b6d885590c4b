/*
 * Keeps the active mission slots in memory and mirrors them in the preferences store. The
 * constructor loads the slots and refills those it cannot use; afterwards advance() records
 * progress and reports completion, and replace() gives a finished slot its next row. The book
 * holds references to the store and the table, so both must outlive it.
 */
#include "world/missionBook.h"

#include <algorithm>

#include "platform/store/PrefsStore.h"
#include "world/missions.h"

namespace rollway {

namespace {
std::string key(const char* prefix, int i) { return prefix + std::to_string(i); }
}  // namespace

missionBook::missionBook(PrefsStore& store, const missionTable& table) : store_(store), table_(table) {
    auto rows = table.rows();
    std::int32_t count = std::int32_t(rows.size());
    for (int i = 0; i < active; ++i) progressKeys_[std::size_t(i)] = key(missionKeys::progressPrefix, i);
    done_ = std::max(0, store.getInt(missionKeys::done, 0));
    next_ = store.getInt(missionKeys::next, 0);
    if (next_ < 0 || next_ >= std::max(count, 1)) next_ = 0;
    bool changed = false;
    for (int i = 0; i < active; ++i) {
        std::int32_t row = store.getInt(key(missionKeys::slotPrefix, i), -1);
        bool taken = false;
        // Only earlier slots are compared, so when two slots store the same row the first keeps it
        // and the later one is refilled.
        for (int j = 0; j < i; ++j) taken |= slots_[std::size_t(j)].row_index == row;
        if (row < 0 || row >= count || taken) {
            // With an empty table the slot stays without a row and nothing is written, so the
            // stored values survive.
            if (count == 0) continue;
            // Later slots still read -1 at this point, so a refill can take a row that a later
            // slot has stored. With 5, 5, 6 stored and 6 next, the second slot gets 6, and the
            // third then finds its row taken and gets 7.
            slots_[std::size_t(i)].row_index = nextRow(next_);
            slots_[std::size_t(i)].row = rows[std::size_t(slots_[std::size_t(i)].row_index)];
            next_ = (slots_[std::size_t(i)].row_index + 1) % count;
            slots_[std::size_t(i)].progress = 0;
            changed = true;
            continue;
        }
        slots_[std::size_t(i)].row_index = row;
        slots_[std::size_t(i)].row = rows[std::size_t(row)];
        slots_[std::size_t(i)].progress = std::max(0, store.getInt(key(missionKeys::progressPrefix, i), 0));
    }
    if (changed)
        for (int i = 0; i < active; ++i) write(i);
}

// Integer division gives the steps: 7 completed make 1 + 7 / 3 = 3, and the top of 10 is reached
// at 27.
std::int32_t missionBook::multiplierFor(std::int32_t completed) {
    return std::min(topMultiplier, 1 + std::max(0, completed) / active);
}

std::int32_t missionBook::multiplier() const { return multiplierFor(done_); }

std::int32_t missionBook::nextRow(std::int32_t from) const {
    // The next row no other slot holds (a table of three or fewer repeats).
    std::int32_t count = std::int32_t(table_.rows().size());
    // Wraps past the end of the table: with 5 rows, a start at 4 and rows 4 and 0 held, it tries
    // 4, then 0, and returns 1.
    for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t row = (from + k) % count;
        bool held = false;
        for (const missionSlot& s : slots_) held |= s.row_index == row;
        if (!held) return row;
    }
    return from % std::max(count, 1);
}

bool missionBook::advance(int i, std::int32_t progress) {
    missionSlot& s = slots_[std::size_t(i)];
    if (!s.row) return false;
    // For a row whose perRun() is true the slot keeps the highest value reported so far: with 340
    // stored, a report of 12 leaves 340. Other rows take the value as given.
    progress = s.row->perRun() ? std::max(s.progress, progress) : progress;
    if (progress != s.progress) {
        s.progress = std::max(0, progress);
        store_.setInt(progressKeys_[std::size_t(i)], s.progress);
    }
    return s.progress >= s.row->target;
}

void missionBook::replace(int i) {
    auto rows = table_.rows();
    if (rows.empty()) return;
    missionSlot& s = slots_[std::size_t(i)];
    // The slot lets go of its row before the search. In a table of three rows that row is the only
    // free one, and nextRow() would otherwise find every row held.
    s.row_index = -1;
    std::int32_t row = nextRow(next_);
    s = {rows[std::size_t(row)], row, 0};
    next_ = (row + 1) % std::int32_t(rows.size());
    done_ = done_ < INT32_MAX ? done_ + 1 : done_;
    write(i);
}

void missionBook::write(int i) {
    const missionSlot& s = slots_[std::size_t(i)];
    store_.setInt(key(missionKeys::slotPrefix, i), s.row_index);
    store_.setInt(key(missionKeys::progressPrefix, i), s.progress);
    store_.setInt(missionKeys::next, next_);
    store_.setInt(missionKeys::done, done_);
}

// A slot without a row gives an empty string. Progress beyond the target is shown as the target.
std::string missionBook::line(int i) const {
    const missionSlot& s = slots_[std::size_t(i)];
    if (!s.row) return "";
    return std::to_string(i + 1) + " of 3: " + std::to_string(std::min(s.progress, s.row->target)) + "/" +
           std::to_string(s.row->target) + " " + s.row->caption;
}

}  // namespace rollway
