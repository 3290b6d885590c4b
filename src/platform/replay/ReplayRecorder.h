#pragma once
// Records a run as it plays (Replay.h): the start is written at once, then each frame's
// events, frame time and changes as the frame takes them (through the input's tap), so a
// windowed run and a headless one record alike. The file is flushed every second of
// frames; finish() writes the end line.
//
// From the start on, the local clock is driven by the frame times (LocalClock::drive):
// the run then sees the times its replay will see; moving it (a script's "clock") is an
// outside action, recorded as such. Main thread only.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/input/Input.h"
#include "platform/replay/Replay.h"

namespace rollway {

class Engine;

class ReplayRecorder : public InputTap {
public:
    // Starts recording `engine` into `file`. `start` gives the version, the seed and the
    // app's options; the rest (the store, the device id, the screen, the clock, the network)
    // is taken from the engine now, before the first frame. Null, with `error`, when the
    // file cannot be written.
    static std::unique_ptr<ReplayRecorder> begin(Engine& engine, const std::filesystem::path& file, Replay start,
                                                 std::string& error);
    ~ReplayRecorder() override;   // takes the tap away; an unfinished file has no end line

    void frameEvents(std::vector<InputEvent>& events) override;
    void outsideAction(const std::string& line) override { actions_.push_back(line); }

    // Writes the end line and closes the file; false with the reason when the disk refused.
    bool finish(std::string& error);
    std::int64_t frames() const { return frame_; }

private:
    ReplayRecorder(Engine& engine, const std::filesystem::path& file) : engine_(engine), file_(file) {}

    Engine& engine_;
    std::filesystem::path file_;
    std::ofstream out_;
    std::int64_t frame_ = 0;
    float frameTime_ = -1;
    bool network_ = true;
    Vec2 screen_;
    std::vector<std::string> actions_;   // taken since the last frame
    bool finished_ = false;
};

}  // namespace rollway
