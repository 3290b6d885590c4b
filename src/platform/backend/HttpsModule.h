#pragma once
// The seam between the game and its HTTP(S) client: a module of its own
// (librollway_https.so, HttpsModule.cpp) that alone links cpp-httplib and OpenSSL. The game
// loads it the first time it talks to a rollway-server (HttpBackend), so a run on the
// embedded backend neither maps those libraries at start nor lets OpenSSL read its
// configuration and build its tables: milliseconds before the first frame, megabytes held.
//
// A plain C interface, so that nothing of the game's (no exception, no std::string) crosses.

#include <cstddef>

extern "C" {

struct RollwayHttpsCall {
    const char* baseUrl;     // http(s)://host[:port]
    const char* caFile;      // empty: the system's authorities
    int connectMs;
    int readMs;              // the read and the write timeout
    const char* method;      // "GET", "PUT" or "POST" (a body of application/json)
    const char* path;
    const char* bearer;      // empty: no Authorization header
    const char* body;
    std::size_t bodySize;
};

struct RollwayHttpsReply {
    int status;              // 0: no reply came; `error` says why
    char* body;              // the module's; handed back to rollway_https_release
    std::size_t bodySize;
    char error[192];
};

// One request on a connection of its own. Any thread; calls do not share state.
void rollway_https_exchange(const RollwayHttpsCall* call, RollwayHttpsReply* reply);
// Frees what an exchange put into `reply`.
void rollway_https_release(RollwayHttpsReply* reply);

}

// The module's file: next to the program, else where the build made it.
inline constexpr const char* httpsModuleFile = "librollway_https.so";
