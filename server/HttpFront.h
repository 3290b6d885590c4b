#pragma once
// The listening side of rollway-server: plain HTTP or HTTPS on a few event-driven threads
// (Boost.Asio and Beast), so that a connection costs a little memory and no thread, however
// slowly its client sends. Every connection has deadlines: a request's head and body must
// arrive within 5 s of its first byte (however slowly it trickles), a kept-alive
// connection may idle 2 s, an answer must be taken within 5 s; past a deadline it is
// closed. Connections are capped in all and per address (over a cap the connection gets a
// 503 and is closed). Requests are checked as HttpRules.h says. A route that touches the
// store runs on the worker pool; when the pool's queue is full the answer is 503 with
// Retry-After at once. stop() may come from any thread: the socket stops accepting, requests
// already read are answered, and serve() returns once every connection is done.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "Router.h"

namespace rollway::server {

struct Listen {
    std::string bind = "127.0.0.1";
    int port = 8080;                          // 0: any free port
    std::string tlsCert;                      // both set: HTTPS
    std::string tlsKey;
    int workers = 32;                         // threads that run the store's requests
    std::size_t connections = 10000;          // open at once in all; 0: no cap
    std::size_t connectionsPerAddress = 64;   // open at once from one address; 0: no cap
};

class HttpFront {
public:
    // Throws std::runtime_error when the TLS certificate or key cannot be loaded.
    explicit HttpFront(const Listen& listen);
    ~HttpFront();

    // The routes; install them before serve().
    Router& http();

    // Binds the socket; the port it got (the one asked for, or the free one picked).
    // Throws std::runtime_error when the address cannot be bound.
    int bind();
    // Serves until stop(), on this thread and the front's others; true when stopped.
    bool serve();
    void stop();

    // Serves a connection that is already open (a socket of a pair, as the fuzz harness
    // makes), from `address`, as if it had been accepted. Takes the descriptor.
    void adopt(int socket, const std::string& address);

    // Connections open now.
    std::size_t connections() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace rollway::server
