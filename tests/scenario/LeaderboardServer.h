#pragma once
// rollway-server beside a scenario test: started on 127.0.0.1 with a free port and its own
// SQLite file in `folder`, stopped (SIGTERM, then SIGKILL) at the latest when it goes.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rollway::test {

class LeaderboardServer {
public:
    // `extra`: more flags (--tls-cert FILE --tls-key FILE).
    explicit LeaderboardServer(const std::filesystem::path& folder, std::vector<std::string> extra = {});
    ~LeaderboardServer();
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    // 0 when it never said it listens (or no server was built).
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string output() const;
    // SIGTERM and the wait for its end; true when it stopped by itself with status 0.
    bool stop();

private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace rollway::test
