// The recording's text: what is written reads back exactly (every kind of event, texts of
// any bytes, floats to the bit), and a text that is not a whole recording is refused with
// the line that is wrong.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/replay/Replay.h"
#include "support/TestWorld.h"

namespace rollway {
namespace {

std::string header(const std::string& extra = "") {
    return "rollway replay 1\nversion =1.0+abc\nseed 7\n" + extra + "start\ndt 0 0.0166666675\n";
}

// Builds 20 events: eight pointer, touch and focus events, three keys, five pad buttons, three
// texts and one derived key press. The round trip spreads them over frames by their index, so
// adding some moves the later ones to higher frames.
std::vector<InputEvent> everyKind() {
    using K = InputEvent::Kind;
    // Values such as 0.1f, 1e-7f and 1279.999f have no exact binary form, so they come back to the
    // bit only if enough digits are written. The negative coordinate checks the sign.
    std::vector<InputEvent> out = {
        InputEvent(K::PointerDown, {360.25f, 640.125f}), InputEvent(K::PointerMove, {0.1f, 1e-7f}),
        InputEvent(K::PointerUp, {-3, 1279.999f}),       InputEvent(K::TouchBegan, {10, 20}, 0),
        InputEvent(K::TouchMoved, {11, 21}, 3),          InputEvent(K::TouchEnded, {12, 22}, 9),
        InputEvent(K::TouchCanceled, {13, 23}, 1),       InputEvent(K::FocusLost),
    };
    for (Key k : {Key::A, Key::Escape, Key::Backspace}) {
        InputEvent e(K::KeyDown);
        e.key = k;
        out.push_back(e);
    }
    for (PadButton b : {PadButton::Left, PadButton::Right, PadButton::South, PadButton::East, PadButton::Start}) {
        InputEvent e(K::PadDown);
        e.pad = b;
        out.push_back(e);
    }
    // The texts cover a percent sign, a trailing space, nothing at all, a tab and multi-byte
    // UTF-8. The "%41" must stay three characters, which fails if the writer leaves the percent
    // sign bare and the reader decodes it.
    for (const char* text : {"Rollway 100% ", "", "=%41 \t\xc3\xa9\xf0\x9f\x9b\x9e"}) {
        InputEvent e(K::Text);
        e.text = text;
        out.push_back(e);
    }
    InputEvent bot(K::KeyDown);
    bot.derived = true;
    out.push_back(bot);
    return out;
}

// Compares bytes because == would call 0.0f and -0.0f equal and would call a NaN different from
// itself.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(ReplayFile, WhatIsWrittenReadsBackExactly) {
    Replay r;
    r.version = "0.1.0+1a2b c%";
    // The largest 32-bit value. One more, 4294967296, is refused as a seed in the test below.
    r.seed = 4294967295u;
    r.deviceId = "0f0e0d0c-0b0a-4908-8706-050403020100";
    r.screen = {540, 960};
    r.clock = 639000000000000000ull;
    r.clockOffset = -864000000000;
    r.network = false;
    r.options = {{"scene", "2"}, {"assets", "/a folder/with spaces"}};
    // The lowest 32-bit integer is written as a subtraction because 2147483648 does not fit in an
    // int, so negating it would give a wider type.
    r.prefs = {{"Coins", 1200}, {"Low", -2147483647 - 1}, {"player name", std::string("Zoë 1")}, {"empty", std::string()}};
    // headerText() supplies its own line breaks and the start line, while the line functions below
    // return bare lines that need "\n" added.
    std::string text = r.headerText();
    text += Replay::frameTimeLine(0, 1.0f / 60.0f) + "\n";
    std::vector<InputEvent> events = everyKind();
    // Dividing the index by 4 puts four events in each frame: events 0 to 3 in frame 0, and 16 to
    // 19 in frame 4. Sharing a frame also checks that their order is kept.
    for (std::size_t i = 0; i < events.size(); ++i) text += Replay::eventLine(std::int64_t(i / 4), events[i]) + "\n";
    // Frames must not go back within a recording, so the lines after the events continue at 6, 6,
    // 7 and 8, below the end at 10.
    text += Replay::frameTimeLine(6, 0.1f) + "\n";
    text += Replay::changeLine({Replay::Change::What::Network, 6, 1, {}, {}}) + "\n";
    text += Replay::changeLine({Replay::Change::What::Action, 7, 0, {}, "clock +86400"}) + "\n";
    text += Replay::changeLine({Replay::Change::What::Screen, 8, 0, {1080.5f, 1920}, {}}) + "\n";
    text += "end 10\n";

    std::string error;
    auto back = Replay::parse(text, error);
    // Stops here on failure, since the lines below dereference the result. The whole text is
    // printed because the error names a line in it.
    ASSERT_TRUE(back) << error << "\n" << text;
    EXPECT_EQ(back->version, r.version);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->deviceId, r.deviceId);
    EXPECT_EQ(back->screen, r.screen);
    EXPECT_EQ(back->clock, r.clock);
    EXPECT_EQ(back->clockOffset, r.clockOffset);
    EXPECT_EQ(back->network, r.network);
    EXPECT_EQ(back->options, r.options);
    EXPECT_EQ(back->prefs, r.prefs);
    ASSERT_EQ(back->frameTimes.size(), 2u);
    EXPECT_TRUE(sameBits(back->frameTimes[0].seconds, 1.0f / 60.0f));
    EXPECT_EQ(back->frameTimes[1].from, 6);
    EXPECT_TRUE(sameBits(back->frameTimes[1].seconds, 0.1f));
    ASSERT_EQ(back->events.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InputEvent &a = events[i], &b = back->events[i].event;
        SCOPED_TRACE("event " + std::to_string(i) + ": " + Replay::eventLine(0, a));
        EXPECT_EQ(back->events[i].frame, std::int64_t(i / 4));
        EXPECT_EQ(b.derived, a.derived);
        // For a derived event only the frame and the flag are compared, not its key or other
        // values.
        if (a.derived) continue;
        EXPECT_EQ(b.kind, a.kind);
        // Every field is compared whatever the kind, so those a kind does not use must come back
        // with their defaults.
        EXPECT_TRUE(sameBits(b.position.x, a.position.x) && sameBits(b.position.y, a.position.y));
        EXPECT_EQ(b.touchId, a.touchId);
        EXPECT_EQ(b.key, a.key);
        EXPECT_EQ(b.pad, a.pad);
        EXPECT_EQ(b.text, a.text);
    }
    ASSERT_EQ(back->changes.size(), 3u);
    EXPECT_EQ(back->changes[0].value, 1);
    EXPECT_EQ(back->changes[1].what, Replay::Change::What::Action);
    EXPECT_EQ(back->changes[1].action, "clock +86400");
    EXPECT_EQ(back->changes[2].screen, (Vec2{1080.5f, 1920}));
    EXPECT_EQ(back->frames, 10);
}

TEST(ReplayFile, ATextThatIsNotAWholeRecordingIsRefusedWithItsLine) {
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "is empty"},
        {"not ours", "P3\n", "line 1: not a rollway recording"},
        {"a later format", "rollway replay 2\n", "line 1: a recording of format 2; this build reads format 1"},
        {"no version", "rollway replay 1\nseed 1\nstart\nend 0\n", "line 3: the header has no version"},
        {"a seed too big", "rollway replay 1\nversion =x\nseed 4294967296\n", "line 3: the seed is not a whole number"},
        {"a negative screen", header("screen -5 100\n"), "line 4: the screen size is not two numbers from 1 to 16384"},
        {"a strange header line", header("colour blue\n"), "line 4: not a header line: 'colour blue'"},
        {"a bad preference", header("prefs int =Coins lots\n"), "line 4: the preference Coins is not a 32-bit whole number"},
        {"a broken text", header("prefs text =k =%4\n"), "line 4: the preference k is not encoded right"},
        {"no start", "rollway replay 1\nversion =x\nseed 1\n", "line 3: the header has no start line"},
        {"no end", header() + "ev 0 key a\n", "the recording has no end line: the game stopped before it finished writing"},
        {"a frame back", header() + "ev 5 key a\nev 4 key d\nend 9\n", "line 7: frame 4 comes after frame 5"},
        {"an unknown event", header() + "ev 1 sneeze\nend 9\n", "line 6: unknown input event 'sneeze'"},
        {"a short pointer", header() + "ev 1 pointer-down 3\nend 9\n", "line 6: pointer-down needs 2 values"},
        {"a position not a number", header() + "ev 1 pointer-up 3 nan\nend 9\n", "line 6: a position is not a number"},
        {"an unknown pad button", header() + "ev 1 pad select\nend 9\n", "line 6: unknown gamepad button 'select'"},
        {"a frame time too long", header() + "dt 3 2.5\nend 9\n", "line 6: a frame time is not seconds from 0 to 1"},
        {"an empty action", header() + "do 3 =\nend 9\n", "line 6: an action is not encoded right"},
        {"no frame times", "rollway replay 1\nversion =x\nseed 1\nstart\nend 5\n", "line 5: the recording has frames but no frame time"},
        {"after the end", header() + "end 9\nev 9 key a\n", "line 7: more after the end line"},
        {"an event past the end", header() + "ev 9 key a\nend 9\n", "an event comes after the last frame (9)"},
    };
    for (const auto& c : cases) {
        // A new string for each case, so a message left by an earlier one cannot satisfy this
        // check.
        std::string error;
        EXPECT_FALSE(Replay::parse(c.text, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ReplayFile, AFileIsNamedWithWhatIsWrongWithIt) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(Replay::read(dir.path() / "gone.rwr", error));
    EXPECT_EQ(error, (dir.path() / "gone.rwr").string() + ": cannot be read (no such file)");
    EXPECT_FALSE(Replay::read(dir.path(), error));
    EXPECT_EQ(error, dir.path().string() + ": is a folder, not a recording");
    dir.write("bad.rwr", header() + "ev 1 key q\nend 2\n");
    EXPECT_FALSE(Replay::read(dir.path() / "bad.rwr", error));
    EXPECT_EQ(error, (dir.path() / "bad.rwr").string() + " line 6: unknown key 'q'");
}

}  // namespace rollway
