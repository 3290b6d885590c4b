/*
 * Runs a redis-server for a test and can kill it and bring it back on the same port. process_ is
 * set only once the server says it accepts connections, so ready() follows from it. The
 * constructor tries new ports, while restart keeps the old one.
 */
#include "server/support/TempRedis.h"

#include <csignal>
#include <filesystem>

#include "server/support/TempPostgres.h"

namespace rollway::test {

TempRedis::TempRedis() {
    installed_ = std::filesystem::exists("/usr/bin/redis-server");
    if (!installed_) {
        why_ = "Redis is not installed (no /usr/bin/redis-server); scripts/setup installs it";
        return;
    }
    // Another program can take the port between freePort and the start, so each attempt asks for a
    // new one.
    for (int attempt = 0; attempt < 3 && !process_; ++attempt) {
        port_ = freePort();
        start();
    }
}

// process_ is declared after dir_ and so destroyed first: the server is gone before its folder is
// removed.
TempRedis::~TempRedis() = default;   // the process is killed and reaped

bool TempRedis::start() {
    auto redis = std::make_unique<Process>(std::vector<std::string>{
        "/usr/bin/redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir", dir_.path(),
        "--save", "", "--appendonly", "no", "--protected-mode", "yes", "--daemonize", "no"});
    if (!redis->waitFor("Ready to accept connections", 10s)) {
        why_ = "redis-server did not start: " + redis->output();
        // Leaving here destroys the local Process, which kills the server that did not get ready.
        return false;
    }
    process_ = std::move(redis);
    return true;
}

void TempRedis::kill9() {
    if (!process_) return;
    process_->signal(SIGKILL);
    process_->finish(5s);
    process_.reset();
}

bool TempRedis::restart() {
    kill9();
    for (int attempt = 0; attempt < 20 && !process_; ++attempt) {
        if (start()) return true;
        std::this_thread::sleep_for(100ms);   // the port may still be closing
    }
    return false;
}

}  // namespace rollway::test
