// rollway-server: the leaderboard backend. Opens the store, listens, prints
// "listening on ADDR:PORT", and serves until SIGTERM (or SIGINT), which finishes the
// requests in flight and exits 0. Bad flags exit 2; a store or address that cannot be used
// exits 1, each with a line that says why.

#include <csignal>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "Api.h"
#include "Flags.h"
#include "HttpFront.h"
#include "PgStore.h"
#include "RedisBoard.h"
#include "WebFiles.h"
#include "leaderboard/SqliteStore.h"

using namespace rollway;

#if defined(__SANITIZE_THREAD__)
// The thread check passes over reports from inside cpp-httplib's shared library: built
// without the checker, the synchronisation of its workers is out of the checker's sight.
extern "C" const char* __tsan_default_suppressions() { return "race:libcpp-httplib.so\n"; }
#endif

namespace {

constexpr int postgresConnections = 16;

// The store, and beside PostgreSQL the Redis rank index when --redis names one.
struct OpenedStore {
    std::unique_ptr<leaderboard::LeaderboardStore> store;
    std::unique_ptr<server::PgStore> postgres;
    std::unique_ptr<server::RedisBoard> ranks;
    leaderboard::LeaderboardStore& use() { return ranks ? *ranks : postgres ? *postgres : *store; }
};

OpenedStore openStore(const server::ServerFlags& flags) {
    OpenedStore opened;
    if (!flags.postgres.empty()) {
        opened.postgres = std::make_unique<server::PgStore>(flags.postgres, postgresConnections);
        std::cout << "rollway-server: store: " << opened.postgres->describe() << std::endl;
        if (!flags.redis.empty()) {
            auto address = server::parseRedisUrl(flags.redis);
            if (!address) throw std::runtime_error("--redis needs an address like redis://127.0.0.1:6379, not '" + flags.redis + "'");
            opened.ranks = std::make_unique<server::RedisBoard>(*opened.postgres, *address);
            std::cout << "rollway-server: ranks: Redis " << address->host << ":" << address->port
                      << (opened.ranks->ranking() ? "" : " (away: PostgreSQL meanwhile)") << std::endl;
        }
        return opened;
    }
    opened.store = std::make_unique<leaderboard::SqliteStore>(flags.db);
    std::cout << "rollway-server: store: SQLite " << flags.db << std::endl;
    return opened;
}

// Names kept before look-alikes were keyed together get keys by today's rules; names that
// now share a key are listed (nobody is renamed; the oldest account keeps the key).
void rekeyNames(leaderboard::LeaderboardStore& store) {
    for (const auto& clash : leaderboard::Leaderboard(store).rekeyNames())
        for (const auto& other : clash.others)
            std::cout << "rollway-server: names: \"" << other << "\" looks like \"" << clash.holder
                      << "\", which keeps the name; both stay as they are" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = server::parseFlags(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << server::serverUsage;
        return 0;
    }
    if (!parsed.flags) {
        std::cerr << "rollway-server: " << parsed.error << "\n" << server::serverUsage;
        return 2;
    }
    const auto& flags = *parsed.flags;

    // Every thread leaves these to the main thread's sigwait; a peer that hangs up is a
    // failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    OpenedStore store;
    std::unique_ptr<server::Api> api;
    std::unique_ptr<server::HttpFront> front;
    std::unique_ptr<server::WebFiles> web;
    int port = 0;
    try {
        store = openStore(flags);
        rekeyNames(store.use());
        api = std::make_unique<server::Api>(
            store.use(), server::ApiSettings{flags.rateLimit, std::chrono::seconds(flags.ticketLifetime), flags.pointsPerSecond, !flags.web.empty()});
        front = std::make_unique<server::HttpFront>(
            server::Listen{flags.bind, flags.port, flags.tlsCert, flags.tlsKey, flags.threads});
        api->install(front->http());
        if (!flags.web.empty()) {
            web = std::make_unique<server::WebFiles>(flags.web);
            web->install(front->http());
            std::cout << "rollway-server: the game's page at /play/ (" << web->count() << " files from " << flags.web
                      << ")" << std::endl;
        }
        port = front->bind();
    } catch (const std::exception& e) {
        std::cerr << "rollway-server: " << e.what() << std::endl;
        return 1;
    }
    std::cout << "listening on " << (flags.bind.find(':') != std::string::npos ? "[" + flags.bind + "]" : flags.bind)
              << ":" << port << std::endl;

    bool failed = false;
    std::thread serving([&] {
        failed = !front->serve();
        ::kill(::getpid(), SIGUSR1);   // wakes the main thread when serving ends by itself
    });
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (signal != SIGUSR1) {
        std::cout << "rollway-server: " << (signal == SIGTERM ? "SIGTERM" : "SIGINT")
                  << ": finishing the requests in flight" << std::endl;
        front->stop();
    }
    serving.join();
    front.reset();
    api.reset();
    store.ranks.reset();
    store.postgres.reset();
    store.store.reset();   // the writes still queued are committed first
    if (signal == SIGUSR1 || failed) {
        std::cerr << "rollway-server: the listening socket failed" << std::endl;
        return 1;
    }
    std::cout << "rollway-server: stopped" << std::endl;
    return 0;
}
