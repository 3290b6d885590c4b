#pragma once
// A recorded run: what it started from and every input event with the frame that took it,
// so that playing it back (ReplayPlayer.h) makes the same run again: the same score, coins
// and log lines. What a run depends on besides its input is kept too: the random seed, the
// preferences store as it was, the device id, the screen's size, the frame times, the local
// clock and the network's reachability as the frames saw them, and the actions taken on the
// game from outside its input (a script moving the clock).
//
// On disk it is text, one item a line (texts percent-encoded, numbers exact):
//   rollway replay 1                 format
//   version 0.3.0+1a2b3c             the build that recorded it
//   seed 1234 | device-id UUID | screen W H | clock TICKS OFFSET | network 0|1
//   option NAME VALUE                the app's own settings (start scene, the bot, ...)
//   prefs int KEY N | prefs text KEY TEXT
//   start
//   dt FRAME SECONDS                 the frame time from FRAME on
//   ev FRAME KIND ...                an input event taken in FRAME ("derived": one the game
//                                    made itself, such as the bot's, which a replay makes again)
//   net FRAME 0|1 | screen FRAME W H  changes seen at FRAME's start
//   do FRAME TEXT                    an action on the game that is not input (a script's
//                                    "clock +86400"), taken before FRAME
//   end FRAMES                       the run's length
// A file that is not such a recording, or is cut short, is refused with its line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/input/Input.h"
#include "platform/math/Vec.h"

namespace rollway {

struct Replay {
    static constexpr int format = 1;

    // --- what the run started from ---------------------------------------------------------
    std::string version;
    std::uint32_t seed = 0;
    std::string deviceId;
    Vec2 screen{720, 1280};
    std::uint64_t clock = 0;          // the local clock's ticks at the start, before the offset
    std::int64_t clockOffset = 0;
    bool network = true;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::pair<std::string, std::variant<std::int32_t, std::string>>> prefs;

    // --- the frames ----------------------------------------------------------------------------
    struct FrameTime { std::int64_t from; float seconds; };
    struct Event { std::int64_t frame; InputEvent event; };
    struct Change {
        enum class What { Network, Screen, Action } what;
        std::int64_t frame;
        std::int64_t value = 0;   // network 0/1
        Vec2 screen;
        std::string action;       // the action's line
    };
    std::vector<FrameTime> frameTimes;   // by `from`, the first from frame 0
    std::vector<Event> events;           // by frame, in the order taken
    std::vector<Change> changes;         // by frame
    std::int64_t frames = 0;

    const std::string* option(const std::string& name) const;

    // The lines of the header, up to and including "start".
    std::string headerText() const;
    // The largest recording read: some hours of play, far more than a run records.
    static constexpr std::size_t maxBytes = 64u << 20;
    // Reads a recording; nullopt with "FILE line N: what is wrong" (or why it cannot be read).
    static std::optional<Replay> read(const std::filesystem::path& file, std::string& error);
    static std::optional<Replay> parse(const std::string& text, std::string& error);

    // One tape line (no newline) for an event, a frame time, a change.
    static std::string eventLine(std::int64_t frame, const InputEvent& e);
    static std::string frameTimeLine(std::int64_t from, float seconds);
    static std::string changeLine(const Change& c);
};

}  // namespace rollway
