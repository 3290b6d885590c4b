#pragma once
// rollway-server's command line. A bad flag is reported by name with what it needs; nothing
// starts.

#include <optional>
#include <string>
#include <vector>

namespace rollway::server {

struct ServerFlags {
    std::string db = "rollway-server.db";   // the SQLite file, unless postgres is set
    std::string postgres;                   // libpq connection string or URL
    std::string redis;                      // redis://HOST:PORT: the shared rank index; only with postgres
    std::string bind = "127.0.0.1";
    int port = 8080;                        // 0: any free port
    std::string tlsCert;
    std::string tlsKey;
    int rateLimit = 20;                     // per second, per address and per account; 0 off
    int threads = 32;                       // requests served by the store at once
    int connections = 10000;                // connections open at once, in all; 0: no cap
    int connectionsPerAddress = 64;         // connections open at once from one address; 0: no cap
    int loginLimit = 30;                    // logins per minute per address; 0 off
    int loginLimitTotal = 200;              // logins per second from all addresses; 0 off
    int ticketLifetime = 86400;             // seconds
    int pointsPerSecond = 4000;             // the most a run may score a second (docs/server.md)
    std::string web;                        // the web build's folder, served at /play/; empty: none
};

struct ParsedFlags {
    std::optional<ServerFlags> flags;   // none: see error, or help
    std::string error;
    bool help = false;
};

ParsedFlags parseFlags(const std::vector<std::string>& args);

extern const char* const serverUsage;

}  // namespace rollway::server
