#pragma once
// The app's side of recordings and replays (the platform records and plays them, see
// platform/replay/): what a recording keeps of the command line, and the line that ends
// each, with the run's score and coins, so that a recording and its replay can be compared.

#include <cstdint>
#include <string>

#include "platform/replay/Replay.h"

namespace rollway {

class Engine;
struct Options;

// The start of a recording of a run with these options and this seed.
Replay recordingStart(const Options& options, std::uint32_t seed);

// Checks that `replay` was recorded by this build and sets the options it was recorded
// with (the start scene, the bot, the assets unless given). False with the reason.
bool replayOptions(const Replay& replay, Options& options, std::string& error);

// "N frames; scene S, score X, run coins C, bank B".
std::string runSummary(Engine& engine, std::int64_t frames);

}  // namespace rollway
