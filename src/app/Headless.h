#pragma once
// Runs the game without a window: a fixed frame time, silent audio, and either a script
// or a number of frames.

namespace rollway {

class Engine;
struct Options;

// The process exit status: 0 ran to the end, 1 a failed check or a scene that would not
// load, 2 a script that cannot be read or parsed.
int runHeadless(Engine& engine, const Options& options);

}  // namespace rollway
