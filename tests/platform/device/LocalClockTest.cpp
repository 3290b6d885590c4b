// The local clock as a tick count: 100 ns units since 0001-01-01 00:00, local time.

#include <gtest/gtest.h>

#include <ctime>

#include "platform/device/Device.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Fields left out are zero, so the first date is tick 0. The last one is the final tick of year
// 9999 and still fits a signed 64-bit count, which matters because offsets are signed.
TEST(LocalClock, KnownDatesHaveTheirTickCounts) {
    EXPECT_EQ(LocalClock::ticksOf({1, 1, 1}), 0u);
    EXPECT_EQ(LocalClock::ticksOf({1970, 1, 1}), 621'355'968'000'000'000u);
    EXPECT_EQ(LocalClock::ticksOf({2000, 1, 1}), 630'822'816'000'000'000u);
    EXPECT_EQ(LocalClock::ticksOf({2024, 2, 29, 12, 34, 56}), 638'448'068'960'000'000u);   // a leap day
    EXPECT_EQ(LocalClock::ticksOf({9999, 12, 31, 23, 59, 59, 9'999'999}), 3'155'378'975'999'999'999u);
}

// A century year is a leap year only when 400 divides it: 2000 has a 29 February between the two
// dates, 1900 does not.
TEST(LocalClock, ADayIsEightHundredAndSixtyFourBillionTicks) {
    EXPECT_EQ(LocalClock::ticksOf({2000, 3, 1}) - LocalClock::ticksOf({2000, 2, 28}), 2 * LocalClock::ticksPerDay);
    EXPECT_EQ(LocalClock::ticksOf({1900, 3, 1}) - LocalClock::ticksOf({1900, 2, 28}), 1 * LocalClock::ticksPerDay);
}

TEST(LocalClock, TicksTurnBackIntoTheSameDate) {
    // The dates sit on the edges where a conversion slips: the first tick, a leap day in a year
    // divisible by 400, the last day of a 366-day year, and the last tick.
    for (CivilTime t : {CivilTime{1, 1, 1}, CivilTime{1600, 2, 29, 23, 59, 59, 1}, CivilTime{2024, 12, 31, 0, 0, 0, 42},
                        CivilTime{9999, 12, 31, 23, 59, 59, 9'999'999}}) {
        CivilTime back = LocalClock::civilOf(LocalClock::ticksOf(t));
        EXPECT_EQ(back.year, t.year);
        EXPECT_EQ(back.month, t.month);
        EXPECT_EQ(back.day, t.day);
        EXPECT_EQ(back.hour, t.hour);
        EXPECT_EQ(back.minute, t.minute);
        EXPECT_EQ(back.second, t.second);
        EXPECT_EQ(back.subTicks, t.subTicks);
    }
}

TEST(LocalClock, NowIsTheMachinesLocalWallClock) {
    TestWorld world;
    Device& device = Device::of(world.engine());
    // Read before the ticks and cut to whole seconds, so the expected count can lag the clock by
    // up to a second; the two-second limit leaves room for that and for the time between the
    // calls.
    std::time_t before = std::time(nullptr);
    std::uint64_t ticks = device.localTicks();
    std::tm local{};
    localtime_r(&before, &local);
    // std::tm counts years from 1900 and months from 0, while CivilTime takes the full year and
    // months from 1.
    std::uint64_t expected = LocalClock::ticksOf(
        {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
    EXPECT_GE(ticks, expected);
    // The subtraction is unsigned: were ticks behind expected, it would wrap to a huge number and
    // fail here as well.
    EXPECT_LT(ticks - expected, 2 * LocalClock::ticksPerSecond);

    std::uint64_t later = device.localTicks();
    EXPECT_GE(later, ticks);
    device.clock().setOffset(std::int64_t(LocalClock::ticksPerDay));   // "a day later"
    EXPECT_GE(device.localTicks() - later, LocalClock::ticksPerDay);
}

}  // namespace
}  // namespace rollway::test
