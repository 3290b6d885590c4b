#pragma once
// A test's client of a running rollway-server on 127.0.0.1: one call per request, the
// answer's status, JSON body and headers. A request that got no answer has status 0.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http.h"

namespace rollway::test {

struct Reply {
    int status = 0;
    nlohmann::json body;        // null when the body is not JSON
    std::string text;
    std::string contentType;
    std::string retryAfter;
    std::string code() const { return body.is_object() && body.contains("error") ? body["error"].get<std::string>() : ""; }
};

using Headers = std::vector<std::pair<std::string, std::string>>;

class ApiClient {
public:
    explicit ApiClient(int port) : port_(port) {}

    Reply get(const std::string& path, const std::string& ticket = "") const;
    Reply post(const std::string& path, const std::string& body, const std::string& ticket = "") const;
    Reply put(const std::string& path, const std::string& body, const std::string& ticket = "") const;
    // Any method with the headers as given (no ticket added).
    Reply send(const std::string& method, const std::string& path, const std::string& body,
               const Headers& headers) const;

    // Logs the device in (creating its account): the ticket, empty when refused.
    std::string login(const std::string& customId) const;
    Reply rename(const std::string& ticket, const std::string& name) const;
    // A run started (on `environment` when given); its best posted.
    Reply startRun(const std::string& ticket, const std::string& environment = "") const;
    Reply postRun(const std::string& ticket, long long runId, long long value) const;
    // A run started and `value` posted as its best at once (servers the tests start allow it).
    Reply postScore(const std::string& ticket, long long value) const;
    Reply top(const std::string& ticket, int start = 0, int max = 10) const;

    int port() const { return port_; }

private:
    int port_;
};

// The names and values of a board reply's entries, in order.
std::vector<std::pair<std::string, long long>> rows(const Reply& board);

// Query values encoded as the server's own page encodes them.
using server::encodeUrl;

}  // namespace rollway::test
