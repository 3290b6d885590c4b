#pragma once
// Plays a recording (Replay.h) back into an engine: before the first frame it puts back
// what the run started from (the store, the device id, the screen, the clock, the network),
// and each frame, through the input's tap, it takes the recorded outside actions again,
// puts the recorded events in place of any the window or anyone else pushed, sets what
// changed at that frame, and gives the loop the recorded frame time. The game's own events (the bot's) are made again by the game and
// kept in their recorded places; if the game makes others than it did, the replay has gone
// its own way and `divergedAt` says from which frame.
//
// The engine must be fresh: made with the recording's seed, on an empty data folder, with
// no frame run yet. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/input/Input.h"
#include "platform/replay/Replay.h"

namespace rollway {

class Engine;

class ReplayPlayer : public InputTap {
public:
    // Takes a recorded outside action again (a script's line); false when it cannot, which
    // makes the replay go its own way.
    using Action = std::function<bool(const std::string& line)>;

    ReplayPlayer(Engine& engine, const Replay& replay, Action takeAction = {});
    ~ReplayPlayer() override;   // takes the tap away
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Every recorded frame has been played.
    bool finished() const { return frame_ >= replay_.frames; }
    // The frame time to run the next frame with.
    float nextFrameTime() const;
    std::int64_t frame() const { return frame_; }
    // The first frame whose game-made events did not match the recording, if any.
    std::optional<std::int64_t> divergedAt() const { return diverged_; }

    void frameEvents(std::vector<InputEvent>& events) override;

private:
    Engine& engine_;
    const Replay& replay_;
    Action takeAction_;
    std::int64_t frame_ = 0;
    std::size_t nextEvent_ = 0, nextChange_ = 0;
    std::optional<std::int64_t> diverged_;
    Vec2 screen_;
    std::vector<InputEvent> out_;
};

}  // namespace rollway
