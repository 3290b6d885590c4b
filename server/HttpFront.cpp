#include "HttpFront.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <sstream>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "ConnectionLimits.h"
#include "HttpRules.h"
#include "WorkerPool.h"

namespace rollway::server {
namespace {

namespace net = boost::asio;
namespace ssl = net::ssl;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using boost::system::error_code;
using namespace std::chrono_literals;

constexpr auto requestDeadline = 5s;   // from a request's first byte to its last (and a TLS handshake)
constexpr auto idleTime = 2s;          // a kept-alive connection waiting for its next request
constexpr auto writeDeadline = 5s;     // for the client to take an answer
constexpr auto closeGrace = 1s;        // a refused client's last bytes are read (and dropped) this long
constexpr auto acceptPause = 50ms;     // out of descriptors: accepting waits this long
// One request, and the start of a pipelined next one.
constexpr std::size_t bufferBytes = maxHeadBytes + maxBodyBytes + 8192;
constexpr std::size_t queuedPerWorker = 64;
// One io thread per core (at most 16), each with an io_context of its own that serves the
// connections given to it: a connection's steps never hop between threads (no strands, no
// waking of idle threads for one another's work), and a machine shared with other work still
// gives the front its share of the cores.
int ioThreads() { return int(std::clamp(std::thread::hardware_concurrency(), 2u, 16u)); }

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;
using WorkGuard = net::executor_work_guard<net::io_context::executor_type>;

// What every connection shares.
struct Core {
    Router router;
    ConnectionLimits limits;
    std::atomic<bool> stopping{false};
    std::optional<ssl::context> tls;
    std::vector<std::unique_ptr<net::io_context>> ios;
    std::atomic<std::size_t> turn{0};
    std::unique_ptr<WorkerPool> pool;

    Core(std::size_t connections, std::size_t perAddress) : limits(connections, perAddress) {
        for (int i = 0; i < ioThreads(); ++i) ios.push_back(std::make_unique<net::io_context>());
    }
    // The io_context of the next connection, in turn.
    net::io_context& next() { return *ios[turn++ % ios.size()]; }
};

template <class Stream>
Stream openStream(tcp::socket&& socket, Core& core) {
    if constexpr (std::is_same_v<Stream, PlainStream>) return Stream(std::move(socket));
    else return Stream(std::move(socket), *core.tls);
}

// One connection: its requests one after another (head, checks, body, handler, answer),
// each step under its deadline. Lives as long as an operation of its own is pending.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    static constexpr bool tls = std::is_same_v<Stream, TlsStream>;

    Session(Core& core, net::io_context& io, tcp::socket&& socket, std::string address)
        : core_(core), io_(io), stream_(openStream<Stream>(std::move(socket), core)), address_(std::move(address)) {}
    ~Session() { core_.limits.release(address_); }

    void start() {
        if constexpr (tls) {
            lowest().expires_after(requestDeadline);
            stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](error_code ec) {
                if (ec) return self->close();
                self->awaitRequest();
            });
        } else {
            awaitRequest();
        }
    }

private:
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

    // Idle until the next request's first byte (unless it is here already).
    void awaitRequest() {
        if (core_.stopping) return close();
        if (buffer_.size() > 0) return readHead();
        lowest().expires_after(idleTime);
        stream_.async_read_some(buffer_.prepare(2048), [self = this->shared_from_this()](error_code ec, std::size_t n) {
            if (ec) return self->close();
            self->buffer_.commit(n);
            self->readHead();
        });
    }

    void readHead() {
        parser_.emplace();
        wire::limit(*parser_);
        req_ = Request{};
        res_ = Response{};
        route_ = nullptr;
        lowest().expires_after(requestDeadline);   // the head and the body together
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](error_code ec, std::size_t) { self->onHead(ec); });
    }

    void onHead(error_code ec) {
        if (ec) {
            auto status = wire::refusalFor(ec, *parser_);
            return status ? refuse(*status) : close();
        }
        const wire::Head& head = parser_->get();
        if (auto status = wire::refuseHead(head)) return refuse(*status);
        if (!wire::requestFrom(head, address_, req_)) return refuse(400);
        version_ = head.version();
        keepAlive_ = parser_->keep_alive();
        if (core_.router.gate(req_, res_)) {
            if (!parser_->is_done()) keepAlive_ = false;   // its body is never read
            return send();
        }
        route_ = core_.router.findRoute(req_);
        if (parser_->is_done()) return onBody({});
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](error_code e, std::size_t) { self->onBody(e); });
    }

    void onBody(error_code ec) {
        if (ec) return ec == http::error::body_limit ? refuse(413) : close();
        req_.body = std::move(parser_->get().body());
        if (!route_) {
            res_.status = 404;
            return send();
        }
        if (route_->touches == Touches::nothing) {
            core_.router.run(*route_, req_, res_);
            return send();
        }
        // The io threads stay free: the handler runs on a worker, and the answer comes back
        // to this connection's io thread. The guard keeps that thread running meanwhile.
        auto work = std::make_shared<WorkGuard>(io_.get_executor());
        bool queued = core_.pool->submit([self = this->shared_from_this(), work] {
            self->core_.router.run(*self->route_, self->req_, self->res_);
            net::post(self->stream_.get_executor(), [self] { self->send(); });
        });
        if (!queued) {
            res_.status = 503;
            res_.set_header("Retry-After", "1");
            send();
        }
    }

    // Answers with `status` and closes: what was not read is never read.
    void refuse(int status) {
        req_ = Request{};
        res_ = Response{};
        res_.status = status;
        keepAlive_ = false;
        send();
    }

    void send() {
        core_.router.finish(req_, res_);
        if (core_.stopping || res_.get_header_value("Connection") == "close") keepAlive_ = false;
        res_.headers.erase("Connection");
        answer_ = wire::answerFrom(std::move(res_), version_, keepAlive_);
        lowest().expires_after(writeDeadline);
        http::async_write(stream_, answer_, [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (ec) return self->close();
            if (!self->keepAlive_) return self->closeGracefully();
            self->awaitRequest();
        });
    }

    // The answer is out; the client gets a moment to take it before the socket goes, so
    // that the bytes it was still sending do not reset the connection under its answer.
    void closeGracefully() {
        lowest().expires_after(closeGrace);
        if constexpr (tls) {
            stream_.async_shutdown([self = this->shared_from_this()](error_code) { self->close(); });
        } else {
            error_code ignored;
            lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
            drain();
        }
    }

    void drain() {
        buffer_.clear();
        stream_.async_read_some(buffer_.prepare(4096), [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (ec) return self->close();
            self->drain();
        });
    }

    void close() {
        error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().close();
    }

    Core& core_;
    net::io_context& io_;
    Stream stream_;
    std::string address_;
    beast::flat_buffer buffer_{bufferBytes};
    std::optional<wire::Parser> parser_;
    Request req_;
    Response res_;
    const Router::Route* route_ = nullptr;
    unsigned version_ = 11;
    bool keepAlive_ = false;
    wire::Answer answer_;
};

}  // namespace

struct HttpFront::State : Core {
    Listen listen;
    tcp::acceptor acceptor{*ios.front()};
    net::steady_timer retry{*ios.front()};
    std::vector<WorkGuard> running;

    explicit State(const Listen& l) : Core(l.connections, l.connectionsPerAddress), listen(l) {}

    void accept() {
        net::io_context& io = next();
        acceptor.async_accept(io, [this, &io](error_code ec, tcp::socket socket) {
            if (!acceptor.is_open()) return;   // stopped
            if (ec) {
                // Out of descriptors or memory: wait a moment rather than spin; anything
                // else was one connection's fault.
                bool starved = ec == net::error::no_descriptors || ec.value() == ENFILE ||
                               ec == net::error::no_buffer_space || ec == net::error::no_memory;
                if (!starved) return accept();
                retry.expires_after(acceptPause);
                retry.async_wait([this](error_code) { accept(); });
                return;
            }
            error_code peerFault;
            auto peer = socket.remote_endpoint(peerFault);
            if (!peerFault) {
                // Started on its own io thread.
                net::post(io, [this, &io, sock = std::make_shared<tcp::socket>(std::move(socket)),
                               address = peer.address().to_string()] { admit(io, std::move(*sock), address); });
            }
            accept();
        });
    }

    void admit(net::io_context& io, tcp::socket socket, const std::string& address) {
        if (!limits.admit(address)) return turnAway(socket);
        error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        if (tls) std::make_shared<Session<TlsStream>>(*this, io, std::move(socket), address)->start();
        else std::make_shared<Session<PlainStream>>(*this, io, std::move(socket), address)->start();
    }

    // Over a cap: a short 503 where it can be read (plain HTTP), then the socket is closed.
    void turnAway(tcp::socket& socket) {
        error_code ignored;
        if (!tls) {
            Response res;
            res.status = 503;
            res.set_header("Retry-After", "1");
            router.finish(Request{}, res);
            std::ostringstream text;
            text << wire::answerFrom(std::move(res), 11, false);
            socket.non_blocking(true, ignored);
            socket.write_some(net::buffer(text.str()), ignored);
            socket.shutdown(tcp::socket::shutdown_send, ignored);
        }
        socket.close(ignored);
    }
};

HttpFront::HttpFront(const Listen& listen) : state_(std::make_unique<State>(listen)) {
    state_->pool = std::make_unique<WorkerPool>(listen.workers, std::size_t(listen.workers) * queuedPerWorker);
    if (listen.tlsCert.empty()) return;
    auto& tls = state_->tls.emplace(ssl::context::tls_server);
    tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                    ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
    error_code ec;
    tls.use_certificate_chain_file(listen.tlsCert, ec);
    if (!ec) tls.use_private_key_file(listen.tlsKey, ssl::context::pem, ec);
    if (ec || SSL_CTX_check_private_key(tls.native_handle()) != 1)
        throw std::runtime_error("cannot load the TLS certificate " + listen.tlsCert + " with the key " + listen.tlsKey +
                                 " (PEM files that belong together are needed)");
}

HttpFront::~HttpFront() = default;

Router& HttpFront::http() { return state_->router; }

int HttpFront::bind() {
    auto& s = *state_;
    auto fail = [&](const error_code& ec) {
        throw std::runtime_error("cannot listen on " + s.listen.bind + ":" + std::to_string(s.listen.port) + ": " +
                                 ec.message());
    };
    error_code ec;
    auto address = net::ip::make_address(s.listen.bind, ec);
    if (ec) fail(ec);
    tcp::endpoint endpoint(address, std::uint16_t(s.listen.port));
    s.acceptor.open(endpoint.protocol(), ec);
    // Reuse of a port in TIME_WAIT, but never sharing it: a second server started on the
    // same port by mistake must fail, not take half of the first one's players.
    if (!ec) s.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) s.acceptor.bind(endpoint, ec);
    if (!ec) s.acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) fail(ec);
    return s.acceptor.local_endpoint().port();
}

bool HttpFront::serve() {
    auto& s = *state_;
    for (auto& io : s.ios) s.running.emplace_back(io->get_executor());
    if (s.acceptor.is_open()) net::post(*s.ios.front(), [&s] { s.accept(); });
    std::vector<std::thread> others;
    for (std::size_t i = 1; i < s.ios.size(); ++i) others.emplace_back([&s, i] { s.ios[i]->run(); });
    s.ios.front()->run();
    for (auto& t : others) t.join();
    return true;
}

void HttpFront::stop() {
    auto& s = *state_;
    net::post(*s.ios.front(), [&s] {
        s.stopping = true;
        error_code ignored;
        s.acceptor.close(ignored);
        s.retry.cancel();
        for (auto& guard : s.running) guard.reset();
    });
}

void HttpFront::adopt(int socket, const std::string& address) {
    auto& s = *state_;
    net::io_context& io = s.next();
    tcp::socket adopted(io);
    error_code ec;
    adopted.assign(tcp::v4(), socket, ec);
    if (ec) {
        ::close(socket);   // the connection ends at once rather than never
        return;
    }
    net::post(io, [&s, &io, sock = std::make_shared<tcp::socket>(std::move(adopted)), address] {
        s.admit(io, std::move(*sock), address);
    });
}

std::size_t HttpFront::connections() const { return state_->limits.open(); }

}  // namespace rollway::server
