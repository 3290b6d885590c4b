#pragma once
// The online backend the game reaches through: log in with the device's custom identifier,
// look up an account by display name, set the display name, post the "Leaderboard"
// statistic, read the top of the board and the rows around the player. Two services sit
// behind it: the embedded one (EmbeddedBackend, the default: the leaderboard's own rules on a
// SQLite file in the data folder) and rollway-server over HTTP(S) (HttpBackend).
//
// Threads: requests are made on the main thread and carried out on the backend's workers;
// every answer is handed to exactly one of its two handlers on the main thread, in the
// engine's frame (beginFrame), in whatever order the requests end. A request other than the
// login, made before a login has succeeded in this application, is refused before it is
// sent: the refusal is logged and neither handler runs.
//
// Headless runs are the same run for the same input: there every frame first waits for the
// requests sent before it, so an answer always comes in the frame after its request.
//
// In a page there are no threads: the requests are carried out one after another on the
// main thread at the start of the next frame, and answered there, as a headless run's are.
// A request whose reply the browser brings later (its fetch) throws BackendPending; it is
// made again, once its reply is in, at the start of a later frame, and the requests sent
// after it wait behind it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace rollway {

class Engine;

// Why a request failed, and the report shown to the player.
struct BackendError {
    enum class Kind { notFound, nameTaken, invalidName, unreachable, refused, other };
    Kind kind = Kind::other;
    std::string report;
};

// Thrown by a service whose reply is not in yet (a page's fetch under way): the same request
// is made again later (see above). Only in a page.
struct BackendPending {};

struct BackendProfile {
    std::optional<std::string> displayName;   // none until the player registers one
};

struct BackendLogin {
    std::optional<BackendProfile> profile;    // the player profile, when one came back
};

struct BackendEntry {
    std::int64_t position = 0;                // 0 for the best
    std::string displayName;                  // empty for an account without one
    std::int32_t value = 0;
};

// Which board a read is of: all time, or this week's (weeks begin Monday 00:00 UTC).
enum class BackendBoard { allTime, week };

struct BackendRank {
    std::optional<std::int64_t> position;     // none before the player's first post
    std::optional<std::int32_t> value;        // the player's best, with the position
};

// One service's requests, blocking, called on a worker thread (any of several at once).
// Each returns its result or throws BackendError.
class BackendService {
public:
    virtual ~BackendService() = default;
    virtual BackendLogin login(const std::string& customId) = 0;
    virtual void findAccount(const std::string& displayName) = 0;
    virtual void setDisplayName(const std::string& displayName) = 0;
    // A run begins on the road `environment`: the next post is that run's best (the server
    // weighs it against the run's time).
    virtual void startRun(const std::string& environment) = 0;
    virtual void postStatistic(std::int32_t value) = 0;
    virtual std::vector<BackendEntry> readBoard(std::int64_t start, int count, BackendBoard board = BackendBoard::allTime) = 0;
    virtual BackendRank readAroundMe(BackendBoard board = BackendBoard::allTime) = 0;
    // Probed now and then for reachability on a background thread; none for a service that
    // is always there.
    virtual std::function<bool()> healthProbe() { return {}; }
    // A line for the log: which service this is.
    virtual std::string describe() const = 0;
    // One line for the player about the service as it started (a damaged board set aside),
    // or none.
    virtual std::string notice() const { return {}; }
    // The service's public leaderboard page, with the rank of the player named
    // `displayName`; empty for a service without one (the embedded board).
    virtual std::string boardPage(const std::string& /*displayName*/) const { return {}; }
};

class Backend : public EngineSystem {
public:
    using Failure = std::function<void(const BackendError&)>;

    // The engine's backend: the one installed, else the embedded one in the data folder.
    static Backend& of(Engine& engine);
    // Installs a backend on `service`. A service with a health probe drives the engine's
    // reachability (which `--offline` still forces off).
    static Backend& install(Engine& engine, std::unique_ptr<BackendService> service);

    // `settleEachFrame`: every frame waits for the answers of the requests sent (headless).
    Backend(std::unique_ptr<BackendService> service, int workers, bool settleEachFrame);
    ~Backend() override;   // waits for the requests under way; their answers are dropped
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    void login(const std::string& customId, std::function<void(const BackendLogin&)> done, Failure failed);
    void findAccount(const std::string& displayName, std::function<void()> done, Failure failed);
    void setDisplayName(const std::string& displayName, std::function<void()> done, Failure failed);
    void startRun(const std::string& environment, std::function<void()> done, Failure failed);
    void postStatistic(std::int32_t value, std::function<void()> done, Failure failed);
    void readBoard(std::int64_t start, int count, std::function<void(const std::vector<BackendEntry>&)> done,
                   Failure failed, BackendBoard board = BackendBoard::allTime);
    void readAroundMe(std::function<void(const BackendRank&)> done, Failure failed,
                      BackendBoard board = BackendBoard::allTime);

    // Every frame waits for the answers of the requests sent (headless runs; recordings and
    // replays, so that a run plays back the same).
    void setSettleEachFrame(bool settle) { settleEachFrame_ = settle; }

    // Whether a login has succeeded in this application.
    bool loggedIn() const { return loggedIn_; }
    // Requests sent and not yet answered on the main thread (tests, scripts).
    int pending() const { return pending_; }
    // Waits up to `limit` for every request sent to be carried out, then hands out the
    // answers. False if some were still under way.
    bool settle(std::chrono::milliseconds limit);
    const BackendService& service() const { return *service_; }

    void beginFrame() override;   // hands the answers that arrived to their handlers

private:
    // Runs `work` on a worker; its outcome (a handler call) is queued for the main thread.
    void send(std::function<std::function<void()>()> work);
    void deliver();
    bool admitted(const char* request);
    // The platform's side (BackendDesktop.cpp, platform/web/BackendPage.cpp): the service
    // used when none is installed (nullptr: the embedded one), and who carries requests out.
    static std::unique_ptr<BackendService> defaultService();
    void startWorkers(int workers);
    void workerLoop();   // desktop: one worker thread
    void runInPage();    // page: the requests sent, on the main thread, up to one whose reply is not in

    std::unique_ptr<BackendService> service_;
    bool loggedIn_ = false;
    bool settleEachFrame_ = false;
    int pending_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable answered_;
    int underWay_ = 0;   // sent, not yet carried out
    std::deque<std::function<std::function<void()>()>> jobs_;
    std::vector<std::function<void()>> answers_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace rollway
