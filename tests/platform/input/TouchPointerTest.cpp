// Touches as a phone delivers them: the first finger down while no other is also drives
// the primary pointer; other fingers are touches only. One frame per step.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "platform/input/Input.h"

namespace rollway {
namespace {

using Kind = InputEvent::Kind;

struct Step {
    Kind kind;
    int finger;
    Vec2 at;
    // The pointer after the frame: went down, held, went up, and where.
    bool down, held, up;
    std::optional<Vec2> position = std::nullopt;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

const Case cases[] = {
    {"OneFingerSwipes",
     {{Kind::TouchBegan, 0, {100, 640}, true, true, false, Vec2{100, 640}},
      {Kind::TouchMoved, 0, {200, 640}, false, true, false, Vec2{200, 640}},
      {Kind::TouchEnded, 0, {300, 640}, false, false, true, Vec2{300, 640}}}},
    {"ASecondFingerIsATouchOnly",
     {{Kind::TouchBegan, 0, {100, 100}, true, true, false, Vec2{100, 100}},
      {Kind::TouchBegan, 1, {500, 500}, false, true, false, Vec2{100, 100}},
      {Kind::TouchMoved, 1, {550, 500}, false, true, false, Vec2{100, 100}},
      {Kind::TouchEnded, 0, {120, 100}, false, false, true, Vec2{120, 100}},
      // The first finger is gone: a new one while the second is still down drives nothing.
      {Kind::TouchBegan, 2, {300, 300}, false, false, false, Vec2{120, 100}},
      {Kind::TouchEnded, 1, {560, 500}, false, false, false, Vec2{120, 100}},
      {Kind::TouchEnded, 2, {300, 300}, false, false, false, Vec2{120, 100}},
      // All fingers up: the next one drives the pointer again.
      {Kind::TouchBegan, 1, {40, 40}, true, true, false, Vec2{40, 40}}}},
    {"ACanceledFingerLetsThePointerGo",
     {{Kind::TouchBegan, 3, {10, 20}, true, true, false},
      {Kind::TouchCanceled, 3, {10, 25}, false, false, true, Vec2{10, 25}}}},
    {"AFingerNeverDownMovesNothing",
     {{Kind::TouchMoved, 4, {10, 10}, false, false, false, Vec2{0, 0}},
      {Kind::TouchEnded, 4, {10, 10}, false, false, false, Vec2{0, 0}}}},
    {"ABeganTwiceIsOneFinger",
     {{Kind::TouchBegan, 0, {10, 10}, true, true, false},
      {Kind::TouchBegan, 0, {20, 10}, false, true, false, Vec2{10, 10}},
      {Kind::TouchEnded, 0, {30, 10}, false, false, true, Vec2{30, 10}}}},
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

class TouchPointer : public ::testing::TestWithParam<Case> {};

TEST_P(TouchPointer, FollowsTheFirstFinger) {
    Input in;
    int frame = 0;
    for (const Step& s : GetParam().steps) {
        in.push(InputEvent(s.kind, s.at, s.finger));
        in.beginFrame();
        ++frame;
        EXPECT_EQ(in.pointerWentDown(), s.down) << "frame " << frame;
        EXPECT_EQ(in.pointerHeld(), s.held) << "frame " << frame;
        EXPECT_EQ(in.pointerWentUp(), s.up) << "frame " << frame;
        if (s.position) {
            EXPECT_EQ(in.pointerPosition(), *s.position) << "frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fingers, TouchPointer, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A tap within one frame: the snapshot sees the touch begin and end, and the pointer go
// down and up at the finger's places, in that order.
TEST(TouchPointerFrame, ATapInOneFrameIsDownAndUpAtOnce) {
    Input in;
    in.push(InputEvent(Kind::TouchBegan, {50, 60}, 0));
    in.push(InputEvent(Kind::TouchEnded, {55, 60}, 0));
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_TRUE(in.pointerWentUp());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), (Vec2{55, 60}));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
}

}  // namespace
}  // namespace rollway
