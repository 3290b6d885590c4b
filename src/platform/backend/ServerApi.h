#pragma once
// rollway-server's API (docs/server.md), whatever carries it. Each of the backend's requests
// is one HTTP exchange: a method, a path and a JSON body, with the login's ticket as its
// bearer, answered by a status and a JSON body. ServerApiService writes the requests, reads
// the replies and turns the server's errors into the player's reports; an ApiTransport
// carries them: cpp-httplib on the desktop (HttpBackend), the browser's fetch in a page.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/backend/Backend.h"

namespace rollway {

struct ApiRequest {
    std::string method;   // GET, PUT or POST
    std::string path;     // with its query
    std::string body;     // JSON; empty for a GET
    bool operator==(const ApiRequest&) const = default;
};

struct ApiReply {
    int status = 0;
    std::string body;
};

class ApiTransport {
public:
    virtual ~ApiTransport() = default;
    // Carries `request`, with `ticket` as its bearer when not empty, and returns the reply
    // whatever its status. Throws BackendError (unreachable, saying so) when no reply came,
    // or BackendPending when the reply comes later (the same request is then made again).
    virtual ApiReply exchange(const ApiRequest& request, const std::string& ticket) = 0;
    // Whether GET /healthz answers 200 (Reachability); none for a transport that cannot ask.
    virtual std::function<bool()> healthProbe() = 0;
    // The server's address, for the log and the reports.
    virtual std::string address() const = 0;
};

// Whether `url` is an address a client can use: http:// or https://, a host, an optional
// port, no path. On false `why` says what is wrong.
bool validServerUrl(const std::string& url, std::string& why);

class ServerApiService : public BackendService {
public:
    explicit ServerApiService(std::unique_ptr<ApiTransport> transport);
    ~ServerApiService() override;

    BackendLogin login(const std::string& customId) override;
    void findAccount(const std::string& displayName) override;
    void setDisplayName(const std::string& displayName) override;
    void startRun(const std::string& environment) override;
    void postStatistic(std::int32_t value) override;
    std::vector<BackendEntry> readBoard(std::int64_t start, int count, BackendBoard board = BackendBoard::allTime) override;
    BackendRank readAroundMe(BackendBoard board = BackendBoard::allTime) override;
    std::function<bool()> healthProbe() override { return transport_->healthProbe(); }
    std::string describe() const override { return "rollway-server at " + transport_->address(); }
    std::string boardPage(const std::string& displayName) const override;

private:
    struct Reply;
    // The reply to `request`, a 2xx with a JSON object; a server's error as BackendError.
    Reply request(const ApiRequest& request, bool withTicket) const;
    std::string ticket() const;

    std::unique_ptr<ApiTransport> transport_;
    mutable std::mutex mutex_;
    std::string ticket_;
    std::optional<std::int64_t> runId_;   // the run under way, until its best is posted
};

}  // namespace rollway
