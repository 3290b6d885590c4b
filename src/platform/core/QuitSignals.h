#pragma once
// The system asking the game to quit: SIGTERM (a shutdown, a process manager), SIGINT
// (Ctrl-C) and SIGHUP (the terminal closed). The handler only records the signal; the main
// loop sees it between frames and ends, and the engine flushes the store as it goes, so
// the last changes are kept.

namespace rollway {

// Installs the handlers. Once, on the main thread, before the first frame.
void catchQuitSignals();
// The signal that asked the game to quit, or 0. Safe to poll every frame.
int quitSignal();
// "SIGTERM", "SIGINT" or "SIGHUP" (for the log and the message on leaving).
const char* quitSignalName(int signal);

}  // namespace rollway
