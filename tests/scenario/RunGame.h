#pragma once
// Runs the real game binary headless and captures what it printed.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rollway::test {

struct GameRun {
    int status = -1;
    std::string output;   // standard output and standard error together
};

// `args` is appended to the binary's path as one shell-quoted list built by the caller
// from fixed test values; `launcher`, when given, is the command that starts the binary.
GameRun runGame(const std::string& args, const std::string& launcher = {});
std::string scenarioScript(const std::string& name);

// The game binary running alongside the test (no shell between), its output read as it
// comes, so that a test can wait for a line and then signal it.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& args);
    ~GameProcess();   // a game still running is killed and reaped
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Reads output until it holds `text`; false at the end of the output or after `timeout`.
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout);
    void signal(int sig);
    // Waits for the game to end (killing it after `timeout`); status -1 if a signal ended it.
    GameRun finish(std::chrono::milliseconds timeout);

private:
    bool readSome(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

}  // namespace rollway::test
