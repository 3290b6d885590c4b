/*
 * Converts between calendar dates and tick counts, and gives the clock's reading. Both directions
 * go through whole days counted from 1970, shifted by epochDay so that year 1 starts at zero.
 * now() picks the machine's time or the driven count and adds the offset to either; advance() has
 * no effect until drive() has been called.
 */
#include "platform/device/LocalClock.h"

#include <cmath>
#include <ctime>

namespace rollway {
namespace {

// Days from 1970-01-01 to a civil date (Howard Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from 1 March, which puts the leap day last; January and February belong to
    // the year before. 1970-01-01 falls in year 1969, so era 4, yoe 369, doy 306, doe 135,080, and
    // 584,388 + 135,080 - 719,468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

// The inverse: a civil date from days since 1970-01-01.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March: doy 306 gives mp 10, so January, day 1, and the year goes up by
    // one.
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

const std::int64_t epochDay = daysFromCivil(1, 1, 1);   // 0001-01-01, in days since 1970

}  // namespace

std::uint64_t LocalClock::ticksOf(const CivilTime& t) {
    std::int64_t days = daysFromCivil(t.year, unsigned(t.month), unsigned(t.day)) - epochDay;
    std::int64_t seconds = days * 86'400 + t.hour * 3'600 + t.minute * 60 + t.second;
    return std::uint64_t(seconds) * ticksPerSecond + std::uint64_t(t.subTicks);
}

CivilTime LocalClock::civilOf(std::uint64_t ticks) {
    CivilTime t;
    std::uint64_t seconds = ticks / ticksPerSecond;
    t.subTicks = std::int64_t(ticks % ticksPerSecond);
    std::int64_t days = std::int64_t(seconds / 86'400);
    std::int64_t rest = std::int64_t(seconds % 86'400);
    civilFromDays(days + epochDay, t.year, t.month, t.day);
    t.hour = int(rest / 3'600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

std::uint64_t LocalClock::now() const {
    std::uint64_t base = driven_ ? drivenTicks_.load() : machineNow();
    return std::uint64_t(std::int64_t(base) + offset_);
}

void LocalClock::drive(std::uint64_t start) {
    // The count is stored before the flag, so a thread that sees driven_ newly set does not read
    // the old count.
    drivenTicks_ = start;
    driven_ = true;
}

void LocalClock::advance(double seconds) {
    // Rounded to the nearest tick: 1/60 s adds 166,667. Zero and negative steps are ignored.
    if (driven_ && seconds > 0) drivenTicks_ += std::uint64_t(std::llround(seconds * double(ticksPerSecond)));
}

std::uint64_t LocalClock::machineNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    // Unix time shifted into local time, then from 1970 to year 1.
    std::int64_t localSeconds = std::int64_t(ts.tv_sec) + local.tm_gmtoff - epochDay * 86'400;
    std::int64_t ticks = localSeconds * std::int64_t(ticksPerSecond) + ts.tv_nsec / 100;
    return std::uint64_t(ticks);
}

}  // namespace rollway
