// rollway-server: the leaderboard backend. Opens the store, listens, prints
// "listening on ADDR:PORT", and serves until SIGTERM (or SIGINT), which finishes the
// requests in flight and exits 0. Bad flags exit 2; a store or address that cannot be used
// exits 1, each with a line that says why.

#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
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

namespace {

constexpr int postgresConnections = 16;
constexpr std::size_t spareDescriptors = 64;   // the store's files and connections, the log

// Every connection is a descriptor: the soft limit is raised to the hard one, and the cap on
// connections kept under it, so that accepting never fails for want of one.
std::size_t connectionCap(int asked) {
    rlimit fds{};
    if (::getrlimit(RLIMIT_NOFILE, &fds) != 0) return std::size_t(asked);
    if (fds.rlim_cur < fds.rlim_max) {
        fds.rlim_cur = fds.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &fds);
        ::getrlimit(RLIMIT_NOFILE, &fds);
    }
    std::size_t room = fds.rlim_cur > spareDescriptors ? std::size_t(fds.rlim_cur) - spareDescriptors : 1;
    return asked == 0 ? room : std::min(room, std::size_t(asked));
}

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
        server::ApiSettings settings;
        settings.rateLimit = flags.rateLimit;
        settings.loginsPerMinute = flags.loginLimit;
        settings.loginsPerSecond = flags.loginLimitTotal;
        settings.ticketLifetime = std::chrono::seconds(flags.ticketLifetime);
        settings.pointsPerSecond = flags.pointsPerSecond;
        settings.playLink = !flags.web.empty();
        api = std::make_unique<server::Api>(store.use(), settings);
        front = std::make_unique<server::HttpFront>(server::Listen{
            flags.bind, flags.port, flags.tlsCert, flags.tlsKey, flags.threads, connectionCap(flags.connections),
            std::size_t(flags.connectionsPerAddress)});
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
