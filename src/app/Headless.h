#pragma once
// Runs the game without a window: a fixed frame time, silent audio, and either a script
// or a number of frames.

namespace rollway {

class Engine;
class ReplayPlayer;
struct Options;

// The process exit status: 0 ran to the end, 1 a failed check or a scene that would not
// load, 2 a script that cannot be read or parsed.
int runHeadless(Engine& engine, const Options& options);

// Plays every recorded frame (or until the game quits) with the recorded frame times.
// 0 when played to the end, 1 when a scene would not load.
int runHeadlessReplay(Engine& engine, ReplayPlayer& player);

}  // namespace rollway
