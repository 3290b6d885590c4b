/*
 * Runs the game binary in two ways and collects its stdout and stderr as one text. runGame goes
 * through a shell and blocks until the output ends; GameProcess forks the game directly, so a test
 * can wait for some text, send a signal and go on. Its output is gathered while waitFor() or
 * finish() reads, and finish() comes last, since it ends the process.
 */
#include "scenario/RunGame.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rollway::test {

GameRun runGame(const std::string& args, const std::string& launcher) {
    GameRun run;
    // The binary is quoted against spaces in its path, while args is left for the shell to split.
    std::string command = launcher + (launcher.empty() ? "" : " ") + "'" + ROLLWAY_BINARY + "' " + args + " 2>&1";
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

GameProcess::GameProcess(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    std::vector<std::string> argv{ROLLWAY_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execv(cargs[0], cargs.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // With the parent's write end closed, read() reports the end once the game's own copies are
    // gone.
    out_ = pipeFds[0];
}

GameProcess::~GameProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

// False covers a timeout, the end of the output and an error alike.
bool GameProcess::readSome(std::chrono::milliseconds timeout) {
    if (out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, int(timeout.count())) <= 0) return false;
    std::array<char, 4096> buf;
    ssize_t n = ::read(out_, buf.data(), buf.size());
    if (n <= 0) return false;
    output_.append(buf.data(), std::size_t(n));
    return true;
}

bool GameProcess::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    // Looks through everything read so far, so text that came before the call counts at once.
    while (output_.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readSome(left)) return false;
    }
    return true;
}

void GameProcess::signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
}

GameRun GameProcess::finish(std::chrono::milliseconds timeout) {
    // One deadline serves both steps. Reading comes first because a game facing a full pipe would
    // block and not get to its exit.
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readSome(left)) break;
    }
    GameRun run;
    if (pid_ > 0) {
        int raw = 0;
        while (::waitpid(pid_, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= until) {   // still running: end it
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &raw, 0);
                break;
            }
            ::usleep(10000);
        }
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        pid_ = -1;
    }
    run.output = output_;
    return run;
}

}  // namespace rollway::test
