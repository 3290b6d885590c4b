#pragma once
// rollway-server's API (docs/server.md) over HTTP or HTTPS, on cpp-httplib: one connection
// per request, with connect and read timeouts; https checks the server's certificate
// against the system's authorities (or a given file). The server's error message is the
// failure's report; a server that cannot be reached gets a report that says so. The login's
// ticket is kept for the later requests. Its health probe asks GET /healthz.

#include <chrono>
#include <mutex>
#include <string>

#include "platform/backend/Backend.h"

namespace rollway {

class HttpBackend final : public BackendService {
public:
    struct Settings {
        std::string baseUrl;                                      // http(s)://host[:port]
        std::chrono::milliseconds connectTimeout{3000};
        std::chrono::milliseconds readTimeout{5000};
        std::string caFile;                                       // empty: the system's authorities
    };

    // Whether `url` is an address the client can use: http:// or https://, a host, an
    // optional port, no path. On false `why` says what is wrong.
    static bool validUrl(const std::string& url, std::string& why);

    explicit HttpBackend(Settings settings);

    BackendLogin login(const std::string& customId) override;
    void findAccount(const std::string& displayName) override;
    void setDisplayName(const std::string& displayName) override;
    void postStatistic(std::int32_t value) override;
    std::vector<BackendEntry> readBoard(std::int64_t start, int count) override;
    BackendRank readAroundMe() override;
    std::function<bool()> healthProbe() override;
    std::string describe() const override;

private:
    struct Reply;
    Reply request(const char* method, const std::string& path, const std::string& body, bool withTicket) const;
    std::string ticket() const;

    Settings settings_;
    mutable std::mutex mutex_;
    std::string ticket_;
};

}  // namespace rollway
