// Fuzzes the reader of recordings (`--replay FILE`): the input is a recording's text. It is
// refused with its line ("line N: ..."), or it reads as a run whose every number is in its
// range, whose tape never goes back a frame, and which writes back as it was read: the
// header and every tape line written again read as the same recording.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/replay/Replay.h"

using namespace rollway;

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

bool onScreen(Vec2 size) {
    return std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 1 && size.y >= 1 && size.x <= 16384 &&
           size.y <= 16384;
}

// The recording's tape as its recorder writes it: frame by frame, the frame time, then the
// changes seen at the frame's start, then the events.
std::string tapeOf(const Replay& r) {
    std::string text;
    std::size_t t = 0, c = 0, e = 0;
    for (;;) {
        std::int64_t next = r.frames;
        if (t < r.frameTimes.size()) next = std::min(next, r.frameTimes[t].from);
        if (c < r.changes.size()) next = std::min(next, r.changes[c].frame);
        if (e < r.events.size()) next = std::min(next, r.events[e].frame);
        bool any = false;
        for (; t < r.frameTimes.size() && r.frameTimes[t].from == next; ++t, any = true)
            text += Replay::frameTimeLine(next, r.frameTimes[t].seconds) + "\n";
        for (; c < r.changes.size() && r.changes[c].frame == next; ++c, any = true) text += Replay::changeLine(r.changes[c]) + "\n";
        for (; e < r.events.size() && r.events[e].frame == next; ++e, any = true)
            text += Replay::eventLine(next, r.events[e].event) + "\n";
        if (!any) break;
    }
    return text + "end " + std::to_string(r.frames) + "\n";
}

std::string linesOf(const Replay& r) {
    std::string all = r.headerText();
    for (const auto& f : r.frameTimes) all += Replay::frameTimeLine(f.from, f.seconds) + "\n";
    for (const auto& c : r.changes) all += Replay::changeLine(c) + "\n";
    for (const auto& e : r.events) all += Replay::eventLine(e.frame, e.event) + "\n";
    return all + std::to_string(r.frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto replay = Replay::parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!replay) {
        require(error.rfind("line ", 0) == 0 || error == "is empty");
        return 0;
    }
    const Replay& r = *replay;
    require(r.frames >= 0);
    require(onScreen(r.screen));
    require(r.frames == 0 || (!r.frameTimes.empty() && r.frameTimes.front().from == 0));
    std::int64_t last = 0;
    for (const auto& f : r.frameTimes) {
        require(f.from >= last && f.from <= r.frames && std::isfinite(f.seconds) && f.seconds >= 0 && f.seconds <= 1);
        last = f.from;
    }
    last = 0;
    for (const auto& e : r.events) {
        require(e.frame >= last && e.frame < r.frames);
        require(std::isfinite(e.event.position.x) && std::isfinite(e.event.position.y));
        last = e.frame;
    }
    last = 0;
    for (const auto& c : r.changes) {
        require(c.frame >= last && c.frame <= r.frames);
        if (c.what == Replay::Change::What::Screen) require(onScreen(c.screen));
        last = c.frame;
    }
    std::string again;
    auto written = Replay::parse(r.headerText() + tapeOf(r), again);
    require(written.has_value());
    require(linesOf(*written) == linesOf(r));
    return 0;
}
