#pragma once
// The HTTP/JSON API of rollway-server (described in docs/server.md): login by custom
// identifier, account lookup by display name, display-name registration, the best-of
// "Leaderboard" statistic, the board's top and the rows around the caller, a health check
// and the public page. Bad input of any kind gets a 4xx with {"error", "message"}; only a
// failing store gets a 5xx. Handlers run on the front's worker threads, many at once.

#include <chrono>

#include "BoardCache.h"
#include "Http.h"
#include "Page.h"
#include "RateLimiter.h"
#include "Router.h"
#include "Tickets.h"
#include "leaderboard/Leaderboard.h"

namespace rollway::server {

struct ApiSettings {
    int rateLimit = 20;                               // requests per second per address and per account; 0 off
    int loginsPerMinute = 30;                         // logins per minute per address; 0 off
    int loginsPerSecond = 200;                        // logins per second from all addresses together; 0 off
    std::chrono::seconds ticketLifetime{86400};
    std::int64_t pointsPerSecond = leaderboard::maxPointsPerSecond;   // the plausibility ceiling
    bool playLink = false;                                            // the page links to the game at /play/
};

class Api {
public:
    Api(leaderboard::LeaderboardStore& store, const ApiSettings& settings);

    // Installs the routes, the rate limits and the JSON error bodies on `http`.
    void install(Router& http);

private:
    using Request = server::Request;
    using Response = server::Response;

    void login(const Request& req, Response& res);
    void findAccount(const Request& req, Response& res);
    void setDisplayName(const Request& req, Response& res);
    void startRun(const Request& req, Response& res);
    void postStatistics(const Request& req, Response& res);
    void readTop(const Request& req, Response& res);
    void readAroundMe(const Request& req, Response& res);
    void health(const Request& req, Response& res);
    void page(const Request& req, Response& res);
    void pageBoard(const Request& req, Response& res);
    void pageScript(const Request& req, Response& res);
    PageView pageView(const Request& req);

    // The caller's account from its ticket, within its rate; none after a 401 or 429 is set.
    std::optional<leaderboard::AccountId> caller(const Request& req, Response& res);

    leaderboard::Leaderboard board_;
    BoardCache cache_;
    Tickets tickets_;
    RateLimiter byAddress_;
    RateLimiter byAccount_;
    RateLimiter loginsByAddress_;
    RateLimiter loginsInAll_;
    bool playLink_ = false;
};

}  // namespace rollway::server
