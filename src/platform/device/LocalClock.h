#pragma once
// The local date and time as a tick count: 100-nanosecond units since 0001-01-01 00:00 of
// the proleptic Gregorian calendar, counted in local time (so the count jumps with a change
// of time zone or daylight saving, as a wall clock does). 2000-01-01 00:00 is
// 630,822,816,000,000,000 ticks.

#include <atomic>
#include <cstdint>

namespace rollway {

// A date and time on the calendar, without a time zone.
struct CivilTime {
    int year = 1;       // 1 .. 9999
    int month = 1;      // 1 .. 12
    int day = 1;        // 1 .. 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t subTicks = 0;   // 100 ns units within the second, 0 .. 9,999,999
};

class LocalClock {
public:
    static constexpr std::uint64_t ticksPerSecond = 10'000'000;
    static constexpr std::uint64_t ticksPerDay = 86'400 * ticksPerSecond;

    // The tick count of a calendar date and time. Pure arithmetic; any thread.
    static std::uint64_t ticksOf(const CivilTime& t);
    // The calendar date and time of a tick count.
    static CivilTime civilOf(std::uint64_t ticks);

    // The current local date and time, plus the offset. Any thread.
    std::uint64_t now() const;
    // The machine's local date and time, without the offset and whether driven or not.
    static std::uint64_t machineNow();
    // Moves this clock against the machine's (tests and headless scripts: "a day later").
    void setOffset(std::int64_t ticks) { offset_ = ticks; }
    std::int64_t offset() const { return offset_; }

    // Driven by the frames instead of the machine (recordings and replays, so that a replay
    // sees the times its recording saw): from now on the clock reads `start` (plus the
    // offset), and moves only by advance(). Main thread.
    void drive(std::uint64_t start);
    void advance(double seconds);
    bool driven() const { return driven_; }

private:
    std::atomic<std::int64_t> offset_{0};
    std::atomic<bool> driven_{false};
    std::atomic<std::uint64_t> drivenTicks_{0};
};

}  // namespace rollway
