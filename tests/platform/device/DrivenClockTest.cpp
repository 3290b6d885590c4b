// The local clock driven by the frames (recordings and replays): it stands where it was
// put, moves only by the frame times given, and keeps its offset on top.

#include <gtest/gtest.h>

#include "platform/device/LocalClock.h"

namespace rollway {

TEST(DrivenClock, ReadsItsStartAndMovesOnlyByTheFramesGiven) {
    LocalClock clock;
    EXPECT_FALSE(clock.driven());
    const std::uint64_t start = LocalClock::ticksOf({2024, 2, 29, 23, 59, 59, 0});
    clock.drive(start);
    EXPECT_TRUE(clock.driven());
    EXPECT_EQ(clock.now(), start);
    for (int i = 0; i < 60; ++i) clock.advance(1.0 / 60.0);
    EXPECT_NEAR(double(clock.now() - start), double(LocalClock::ticksPerSecond), 60.0);   // a tick a frame at most
    CivilTime t = LocalClock::civilOf(clock.now());
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 1);
    clock.advance(0);
    clock.advance(-5);   // time does not run back
    std::uint64_t later = clock.now();
    clock.setOffset(std::int64_t(LocalClock::ticksPerDay));
    EXPECT_EQ(clock.now(), later + LocalClock::ticksPerDay);
    EXPECT_EQ(LocalClock::civilOf(clock.now()).day, 2);
}

TEST(DrivenClock, TheMachinesClockGoesOnBeneath) {
    LocalClock clock;
    std::uint64_t machine = LocalClock::machineNow();
    clock.setOffset(-std::int64_t(LocalClock::ticksPerDay));
    EXPECT_NEAR(double(clock.now() + LocalClock::ticksPerDay), double(machine), 5.0 * LocalClock::ticksPerSecond);
}

}  // namespace rollway
