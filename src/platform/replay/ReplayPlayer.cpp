/*
 * Puts a recording back into an engine and drives it frame by frame. The constructor restores the
 * start state and installs this object as the input's tap. After that, `nextFrameTime()` has to be
 * asked before `frameEvents()`, which moves `frame_` on. Two cursors walk the recorded changes and
 * events forward only, so both lists must be in frame order. The recording is held by reference
 * and has to outlive the player.
 */
#include "platform/replay/ReplayPlayer.h"

#include <algorithm>
#include <utility>

#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"

namespace rollway {

ReplayPlayer::ReplayPlayer(Engine& engine, const Replay& replay, Action takeAction)
    : engine_(engine), replay_(replay), takeAction_(std::move(takeAction)) {
    PrefsStore& prefs = engine.prefs();
    for (const auto& [key, value] : replay.prefs) {
        if (auto* i = std::get_if<std::int32_t>(&value)) prefs.setInt(key, *i);
        else prefs.setString(key, std::get<std::string>(value));
    }
    Device& device = Device::of(engine);
    if (!replay.deviceId.empty()) device.useUniqueId(replay.deviceId);
    device.clock().drive(replay.clock);
    device.clock().setOffset(replay.clockOffset);
    device.network().setReachable(replay.network);
    screen_ = replay.screen;
    engine.input().setScreenSize(screen_);
    engine.input().setTap(this);
}

ReplayPlayer::~ReplayPlayer() { engine_.input().setTap(nullptr); }

float ReplayPlayer::nextFrameTime() const {
    const auto& times = replay_.frameTimes;
    // Finds the first entry that starts after `frame_`; the one before it is in force. With
    // entries from 0 and 10, frame 9 takes the first and frame 10 the second. With no entry in
    // force, 1/60 s is used.
    auto after = std::upper_bound(times.begin(), times.end(), frame_,
                                  [](std::int64_t f, const Replay::FrameTime& t) { return f < t.from; });
    return after == times.begin() ? 1.0f / 60.0f : std::prev(after)->seconds;
}

void ReplayPlayer::frameEvents(std::vector<InputEvent>& events) {
    const std::int64_t f = frame_++;
    Device& device = Device::of(engine_);
    for (; nextChange_ < replay_.changes.size() && replay_.changes[nextChange_].frame <= f; ++nextChange_) {
        const Replay::Change& c = replay_.changes[nextChange_];
        switch (c.what) {
        case Replay::Change::What::Network: device.network().setReachable(c.value != 0); break;
        case Replay::Change::What::Screen: screen_ = c.screen; break;
        case Replay::Change::What::Action:
            // A missing or refusing handler marks the divergence, but playback goes on. Only the
            // earliest such frame is kept.
            if ((!takeAction_ || !takeAction_(c.action)) && !diverged_) diverged_ = f;
            break;
        }
    }
    // The window sets its own size each frame: the recorded one holds.
    engine_.input().setScreenSize(screen_);
    // Comes after the actions, so a script's clock move is in place before the frame's own time is
    // added, as it was while recording.
    device.clock().advance(engine_.time().unscaledDeltaTime);

    // The game's own events, in the order it made them, go where the recording had them.
    std::size_t made = 0, madeCount = 0;
    for (const InputEvent& e : events) madeCount += e.derived;
    out_.clear();
    // A recorded derived event only marks a place, which the next event the game has just made
    // fills. Recorded [tap, derived] against live [window tap, bot A, bot B] gives [tap, bot A];
    // one placed against two made marks the divergence, and bot B is appended below.
    for (; nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame <= f; ++nextEvent_) {
        const InputEvent& e = replay_.events[nextEvent_].event;
        if (!e.derived) {
            out_.push_back(e);
            continue;
        }
        while (made < events.size() && !events[made].derived) ++made;
        if (made < events.size()) out_.push_back(events[made++]);
        else if (!diverged_) diverged_ = f;
    }
    std::size_t placed = 0;
    for (const InputEvent& e : out_) placed += e.derived;
    if (placed != madeCount && !diverged_) diverged_ = f;
    for (; made < events.size(); ++made)
        if (events[made].derived) out_.push_back(events[made]);   // more than recorded: still the game's
    // Live events that are not derived were never copied to `out_`, so they drop out here.
    events.swap(out_);
}

}  // namespace rollway
