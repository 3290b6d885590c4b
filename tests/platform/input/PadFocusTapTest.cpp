// A gamepad's presses and the window's focus in the frame's snapshot, and the tap that
// sees (and may change) every frame's events before they fold into it.

#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace rollway {
namespace {

InputEvent pad(PadButton b) {
    InputEvent e(InputEvent::Kind::PadDown);
    e.pad = b;
    return e;
}

// Keeps what it saw, and puts a key press in place of any gamepad press.
struct SwapTap : InputTap {
    std::vector<std::vector<InputEvent>> seen;
    void frameEvents(std::vector<InputEvent>& events) override {
        seen.push_back(events);
        for (InputEvent& e : events)
            if (e.kind == InputEvent::Kind::PadDown) {
                e = InputEvent(InputEvent::Kind::KeyDown);
                e.key = Key::D;
            }
    }
};

}  // namespace

TEST(PadAndFocus, ArePressesOfTheirFrameOnly) {
    Input in;
    in.push(pad(PadButton::Left));
    in.push(pad(PadButton::Start));
    in.push(InputEvent(InputEvent::Kind::FocusLost));
    in.beginFrame();
    EXPECT_TRUE(in.padPressed(PadButton::Left));
    EXPECT_TRUE(in.padPressed(PadButton::Start));
    EXPECT_FALSE(in.padPressed(PadButton::Right));
    EXPECT_FALSE(in.padPressed(PadButton::South));
    EXPECT_TRUE(in.focusLost());
    EXPECT_FALSE(in.pointerWentDown());   // a pad is no pointer
    in.beginFrame();
    EXPECT_FALSE(in.padPressed(PadButton::Left));
    EXPECT_FALSE(in.focusLost());
}

TEST(PadAndFocus, NamesReadBackForEveryButtonAndKey) {
    for (PadButton b : {PadButton::Left, PadButton::Right, PadButton::South, PadButton::East, PadButton::Start})
        EXPECT_EQ(padButtonFromName(padButtonName(b)), b) << padButtonName(b);
    EXPECT_EQ(padButtonFromName("START"), PadButton::Start);
    EXPECT_FALSE(padButtonFromName("select"));
    for (Key k : {Key::A, Key::D, Key::W, Key::S, Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::Escape,
                  Key::Enter, Key::Backspace})
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
}

TEST(InputTapTest, SeesEachFramesEventsAsTakenAndItsChangesAreWhatTheFrameGets) {
    Input in;
    SwapTap tap;
    in.setTap(&tap);
    in.push(InputEvent(InputEvent::Kind::TouchBegan, {5, 6}, 0));
    in.push(pad(PadButton::South));
    in.beginFrame();
    ASSERT_EQ(tap.seen.size(), 1u);
    // The finger's pointer press follows it as queued: the tap sees what the frame takes.
    ASSERT_EQ(tap.seen[0].size(), 3u);
    EXPECT_EQ(tap.seen[0][0].kind, InputEvent::Kind::TouchBegan);
    EXPECT_EQ(tap.seen[0][1].kind, InputEvent::Kind::PointerDown);
    EXPECT_EQ(tap.seen[0][2].kind, InputEvent::Kind::PadDown);
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_FALSE(in.padPressed(PadButton::South));
    EXPECT_TRUE(in.keyPressed(Key::D));
    in.beginFrame();
    ASSERT_EQ(tap.seen.size(), 2u);
    EXPECT_TRUE(tap.seen[1].empty());
    in.setTap(nullptr);
    in.push(pad(PadButton::South));
    in.beginFrame();
    EXPECT_EQ(tap.seen.size(), 2u);
    EXPECT_TRUE(in.padPressed(PadButton::South));
}

}  // namespace rollway
