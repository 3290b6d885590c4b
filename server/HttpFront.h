#pragma once
// The listening side of rollway-server: plain HTTP or HTTPS (httplib), a fixed pool of
// worker threads (one connection each), request bodies capped at 4 KiB and timeouts for
// clients that read, write or idle too slowly. stop() may come from any thread: the socket
// stops accepting, requests already read are answered, and serve() returns once every
// worker is done.

#include <memory>
#include <stdexcept>
#include <string>

#include <httplib.h>

namespace rollway::server {

struct Listen {
    std::string bind = "127.0.0.1";
    int port = 8080;          // 0: any free port
    std::string tlsCert;      // both set: HTTPS
    std::string tlsKey;
    int threads = 128;
};

inline constexpr std::size_t maxBodyBytes = 4096;

// Before a body is read: a request whose body would be larger than maxBodyBytes (413), or
// whose length is not given up front (411: chunked, or read to the end), is answered here
// and its connection closed. False when the request may be read.
bool refuseUnboundedBody(const httplib::Request& req, httplib::Response& res);

class HttpFront {
public:
    // Throws std::runtime_error when the TLS certificate or key cannot be loaded.
    explicit HttpFront(const Listen& listen);

    httplib::Server& http() { return *server_; }

    // Binds the socket; the port it got (the one asked for, or the free one picked).
    // Throws std::runtime_error when the address cannot be bound.
    int bind();
    // Accepts and serves until stop(); false when the socket failed on its own.
    bool serve();
    void stop() { server_->stop(); }

private:
    Listen listen_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace rollway::server
