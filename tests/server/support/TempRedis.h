#pragma once
// A Redis server of the test's own: redis-server on a free port of 127.0.0.1 with its
// folder in a temporary one and nothing saved to disk, so a restart after kill9() comes
// back empty, as a Redis without persistence does. When Redis is not installed, ready() is
// false and why() says so, for GTEST_SKIP.

#include <memory>
#include <string>

#include "server/support/ServerProcess.h"

namespace rollway::test {

class TempRedis {
public:
    TempRedis();
    ~TempRedis();
    TempRedis(const TempRedis&) = delete;
    TempRedis& operator=(const TempRedis&) = delete;

    bool ready() const { return process_ != nullptr; }
    bool installed() const { return installed_; }
    const std::string& why() const { return why_; }
    int port() const { return port_; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

    void kill9();
    // Starts it again on the same port, empty; false when it did not come up.
    bool restart();

private:
    bool start();

    TempDir dir_;
    bool installed_ = false;
    int port_ = 0;
    std::string why_;
    std::unique_ptr<Process> process_;
};

}  // namespace rollway::test
