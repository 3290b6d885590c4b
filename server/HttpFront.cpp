#include "HttpFront.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace rollway::server {
namespace {

constexpr int readTimeoutSeconds = 5;     // a client that sends nothing for this long is dropped
constexpr int writeTimeoutSeconds = 5;
constexpr int idleSeconds = 2;            // a kept-alive connection with no next request
constexpr std::size_t requestsPerConnection = 1000;   // then it closes, and waiting clients get a worker

}  // namespace

bool refuseUnboundedBody(const httplib::Request& req, httplib::Response& res) {
    bool carriesBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH" ||
                       req.has_header("Content-Length") || req.has_header("Transfer-Encoding");
    if (!carriesBody) return false;
    const std::string& length = req.get_header_value("Content-Length");
    std::size_t bytes = 0;
    bool known = !req.has_header("Transfer-Encoding") && !length.empty() &&
                 length.find_first_not_of("0123456789") == std::string::npos && length.size() <= 12;
    if (known) bytes = std::stoull(length);
    if (known && bytes <= maxBodyBytes) return false;
    res.status = known ? 413 : 411;
    res.set_header("Connection", "close");   // the body is never read: the connection cannot go on
    return true;
}

HttpFront::HttpFront(const Listen& listen) : listen_(listen) {
    if (!listen_.tlsCert.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(listen_.tlsCert.c_str(), listen_.tlsKey.c_str());
        if (!tls->is_valid())
            throw std::runtime_error("cannot load the TLS certificate " + listen_.tlsCert + " with the key " +
                                     listen_.tlsKey + " (PEM files that belong together are needed)");
        server_ = std::move(tls);
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    int threads = listen_.threads;
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    server_->set_payload_max_length(maxBodyBytes);
    server_->set_read_timeout(readTimeoutSeconds, 0);
    server_->set_write_timeout(writeTimeoutSeconds, 0);
    server_->set_keep_alive_timeout(idleSeconds);
    server_->set_keep_alive_max_count(requestsPerConnection);
    server_->set_tcp_nodelay(true);
    // Reuse of a port in TIME_WAIT, but never sharing it: a second server started on the
    // same port by mistake must fail, not take half of the first one's players.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

int HttpFront::bind() {
    errno = 0;
    int port = listen_.port == 0 ? server_->bind_to_any_port(listen_.bind)
                                 : (server_->bind_to_port(listen_.bind, listen_.port) ? listen_.port : -1);
    if (port < 0)
        throw std::runtime_error("cannot listen on " + listen_.bind + ":" + std::to_string(listen_.port) +
                                 (errno ? std::string(": ") + std::strerror(errno) : std::string()));
    return port;
}

bool HttpFront::serve() { return server_->listen_after_bind(); }

}  // namespace rollway::server
