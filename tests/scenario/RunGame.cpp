#include "scenario/RunGame.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace rollway::test {

GameRun runGame(const std::string& args) {
    GameRun run;
    std::string command = std::string("'") + ROLLWAY_BINARY + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string scenarioScript(const std::string& name) { return std::string(ROLLWAY_SCENARIO_DIR) + "/" + name; }

}  // namespace rollway::test
