#pragma once
// The player's missions as the store keeps them: three active at a time, each a row of the
// missions' table with its progress, the next row to hand out, and how many have been
// completed, which sets the score multiplier (x1, one step up for every three completed,
// up to x10). Stored values it never writes (text, rows the table lacks, negative counts)
// read as absent.

#include <array>
#include <cstdint>
#include <string>

#include "economy/StoreKeys.h"   // missionKeys

namespace rollway {

class PrefsStore;
class mission;
class missionTable;

struct missionSlot {
    const mission* row = nullptr;
    std::int32_t row_index = -1;
    std::int32_t progress = 0;
};

class missionBook {
public:
    static constexpr int active = 3;
    static constexpr std::int32_t topMultiplier = 10;

    // Reads the three slots; empty or malformed slots are filled from the table in order.
    missionBook(PrefsStore& store, const missionTable& table);

    const missionSlot& slot(int i) const { return slots_[std::size_t(i)]; }
    std::int32_t completed() const { return done_; }
    std::int32_t multiplier() const;
    static std::int32_t multiplierFor(std::int32_t completed);

    // Sets slot i's progress (never below what it had for a count across runs); true when
    // the mission is complete, in which case the caller pays and calls replace(i).
    bool advance(int i, std::int32_t progress);
    // Hands slot i the next row of the table and counts the completion. Writes the store.
    void replace(int i);
    // "2 of 3: 340/500 coins in one run"
    std::string line(int i) const;

private:
    void write(int i);
    std::int32_t nextRow(std::int32_t from) const;
    PrefsStore& store_;
    const missionTable& table_;
    std::array<missionSlot, active> slots_;
    std::array<std::string, active> progressKeys_;   // made once: a rolling frame's write allocates nothing
    std::int32_t next_ = 0;
    std::int32_t done_ = 0;
};

}  // namespace rollway
