#pragma once
// Runs the real game binary headless and captures what it printed.

#include <string>

namespace rollway::test {

struct GameRun {
    int status = -1;
    std::string output;   // standard output and standard error together
};

// `args` is appended to the binary's path as one shell-quoted list built by the caller
// from fixed test values.
GameRun runGame(const std::string& args);
std::string scenarioScript(const std::string& name);

}  // namespace rollway::test
