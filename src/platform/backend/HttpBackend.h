#pragma once
// rollway-server's API (ServerApi.h, docs/server.md) over HTTP or HTTPS, on cpp-httplib in
// the client module (HttpsModule.h, loaded at the first request): one connection per
// request, with connect and read timeouts; https checks the server's certificate against the
// system's authorities (or a given file). A server that cannot be reached, or a module that
// cannot be loaded, gets a report that says so. Its health probe asks GET /healthz.

#include <chrono>
#include <string>

#include "platform/backend/ServerApi.h"

namespace rollway {

class HttpBackend final : public ServerApiService {
public:
    struct Settings {
        std::string baseUrl;                                      // http(s)://host[:port]
        std::chrono::milliseconds connectTimeout{3000};
        std::chrono::milliseconds readTimeout{5000};
        std::string caFile;                                       // empty: the system's authorities
    };

    explicit HttpBackend(Settings settings);
};

}  // namespace rollway
