/*
 * Writes a run to its file while it is played. `begin()` saves the start state, puts the clock
 * under frame time and only then installs the tap, so the header precedes every frame line.
 * `frameEvents()` then appends what changed and what was taken in each frame, and `finish()`
 * closes the recording with its frame count.
 */
#include "platform/replay/ReplayRecorder.h"

#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"

namespace rollway {

std::unique_ptr<ReplayRecorder> ReplayRecorder::begin(Engine& engine, const std::filesystem::path& file, Replay start,
                                                      std::string& error) {
    std::unique_ptr<ReplayRecorder> r(new ReplayRecorder(engine, file));
    r->out_.open(file, std::ios::binary | std::ios::trunc);
    if (!r->out_) {
        error = "the recording " + file.string() + " cannot be written";
        return nullptr;
    }
    Device& device = Device::of(engine);
    LocalClock& clock = device.clock();
    start.deviceId = device.uniqueId();
    start.screen = engine.input().screenSize();
    // `now()` on a driven clock includes the offset, which is stored separately, so it is taken
    // off here. A negative offset works through unsigned wraparound: 95 with offset -5 gives 100.
    start.clock = clock.driven() ? clock.now() - std::uint64_t(clock.offset()) : LocalClock::machineNow();
    start.clockOffset = clock.offset();
    start.network = device.internetReachable();
    start.prefs = engine.prefs().entries();
    clock.drive(start.clock);
    r->network_ = start.network;
    r->screen_ = start.screen;
    r->out_ << start.headerText();
    // Flushing now makes a failed header write show before the run begins.
    if (!r->out_.flush()) {
        error = "the recording " + file.string() + " cannot be written";
        return nullptr;
    }
    engine.input().setTap(r.get());
    return r;
}

ReplayRecorder::~ReplayRecorder() { engine_.input().setTap(nullptr); }

void ReplayRecorder::frameEvents(std::vector<InputEvent>& events) {
    const std::int64_t f = frame_++;
    float dt = engine_.time().unscaledDeltaTime;
    // `frameTime_` starts at -1, so frame 0 gets a line; later ones are written only on a change.
    // Times 0.016, 0.016, 0.033 give lines for frames 0 and 2.
    if (dt != frameTime_) {
        out_ << Replay::frameTimeLine(f, dt) << "\n";
        frameTime_ = dt;
    }
    Device& device = Device::of(engine_);
    device.clock().advance(dt);
    if (bool net = device.internetReachable(); net != network_) {
        out_ << Replay::changeLine({Replay::Change::What::Network, f, net ? 1 : 0, {}, {}}) << "\n";
        network_ = net;
    }
    if (Vec2 screen = engine_.input().screenSize(); screen != screen_) {
        out_ << Replay::changeLine({Replay::Change::What::Screen, f, 0, screen, {}}) << "\n";
        screen_ = screen;
    }
    // Actions gathered since the last frame are written under this frame and ahead of its events,
    // because playback takes them before the events too.
    for (const std::string& line : actions_) out_ << Replay::changeLine({Replay::Change::What::Action, f, 0, {}, line}) << "\n";
    actions_.clear();
    for (const InputEvent& e : events) out_ << Replay::eventLine(f, e) << "\n";
    if (frame_ % 60 == 0) out_.flush();
}

bool ReplayRecorder::finish(std::string& error) {
    if (finished_) return true;
    finished_ = true;
    // The tap goes first, so no frame line can follow the end line. Frames 0 to 9 give "end 10".
    engine_.input().setTap(nullptr);
    out_ << "end " << frame_ << "\n";
    out_.flush();
    // Stream errors stick, so a write that failed in an earlier frame is reported here as well.
    bool ok = bool(out_);
    out_.close();
    if (!ok) error = "the recording " + file_.string() + " could not be written to its end";
    return ok;
}

}  // namespace rollway
