/*
 * Runs the server as a child process whose output goes to a log file, and learns its port by
 * polling that file. The constructor returns once the port is known or 15 seconds have passed, so
 * port() needs a check before url() is used. stop() asks for an orderly exit; the destructor kills
 * a server that stop() has not already ended.
 */
#include "scenario/LeaderboardServer.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rollway::test {

LeaderboardServer::LeaderboardServer(const std::filesystem::path& folder, std::vector<std::string> extra)
    : log_(folder / "server.log") {
#ifdef ROLLWAY_SERVER_BINARY
    std::vector<std::string> args{ROLLWAY_SERVER_BINARY, "--port", "0", "--db", (folder / "leaderboard.db").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // execv wants a null-ended array of pointers; these point into args, which must not change
    // from here on.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    static const std::string said = "listening on 127.0.0.1:";
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
        std::string text = output();
        // Waits for the end of the line as well, since a half-written one could give 54 for port
        // 54321.
        if (auto at = text.find(said); at != std::string::npos && text.find('\n', at) != std::string::npos) {
            port_ = std::stoi(text.substr(at + said.size()));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#else
    (void)extra;
#endif
}

LeaderboardServer::~LeaderboardServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string LeaderboardServer::output() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool LeaderboardServer::stop() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGTERM);
    int raw = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid_, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The process is reaped and its number may be given to another, so the destructor must not
    // signal it.
    pid_ = -1;
    return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

}  // namespace rollway::test
