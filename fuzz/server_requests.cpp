// Fuzzes the leaderboard server's request handling: the input is what a client sends on one
// connection (a request, or several kept alive), played through the server's own routes,
// body limits and error bodies over a SQLite store in memory. "TICKET" in the input stands
// for a live ticket of a logged-in player, so that requests which need one get past the
// door. Every answer is an HTTP response, none a 5xx (the store is healthy), nothing
// crashes. Rate limits are off: every request is answered on its merits.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Api.h"
#include "HttpFront.h"
#include "leaderboard/SqliteStore.h"

using namespace rollway;
namespace fs = std::filesystem;

namespace {

// A connection whose client sent `in`; what the server answers is kept.
class Connection final : public httplib::Stream {
public:
    explicit Connection(std::string in) : in_(std::move(in)) {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, std::size_t size) override {
        std::size_t n = std::min(size, in_.size() - at_);
        std::memcpy(ptr, in_.data() + at_, n);
        at_ += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        out.append(ptr, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8080;
    }
    socket_t socket() const override { return 0; }
    bool drained() const { return at_ >= in_.size(); }
    std::string out;

private:
    std::string in_;
    std::size_t at_ = 0;
};

// httplib's server with its request handling reachable: the server's own settings, no socket.
class Server final : public httplib::Server {
public:
    Server() { set_payload_max_length(server::maxBodyBytes); }
    // Answers the requests on `c` as one kept-alive connection would, at most `most` of them;
    // an answer that closes the connection ends it (the bytes after it are never read).
    void answer(Connection& c, int most) {
        bool closed = false;
        for (int i = 0; i < most && !closed && !c.drained(); ++i) {
            std::size_t from = c.out.size();
            process_request(c, i + 1 == most, closed, nullptr);
            std::size_t head = c.out.find("\r\n\r\n", from);
            std::string headers = c.out.substr(from, head == std::string::npos ? std::string::npos : head + 2 - from);
            if (headers.find("\r\nConnection: close\r\n") != std::string::npos) closed = true;
        }
    }
};

struct World {
    fs::path folder;
    std::unique_ptr<leaderboard::SqliteStore> store;
    std::unique_ptr<server::Api> api;
    Server http;
    std::string ticket;

    World() {
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        folder = base / ("rollway-fuzz-server-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        store = std::make_unique<leaderboard::SqliteStore>(folder / "board.db");
        api = std::make_unique<server::Api>(*store, server::ApiSettings{0, std::chrono::seconds(86400)});
        api->install(http);
        std::string body = R"({"custom_id": "fuzz-player", "create": true})";
        Connection login("POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body);
        http.answer(login, 1);
        auto json = nlohmann::json::parse(login.out.substr(login.out.find("\r\n\r\n") + 4), nullptr, false);
        if (!json.is_object() || !json.contains("ticket")) std::abort();
        ticket = json["ticket"].get<std::string>();
    }
    ~World() {
        api.reset();
        store.reset();
        fs::remove_all(folder);
    }
};

// Every answer on the connection: a status line with a status below 500.
void checkAnswers(const std::string& out) {
    for (std::size_t at = out.find("HTTP/1.1 "); at != std::string::npos; at = out.find("\r\nHTTP/1.1 ", at + 1)) {
        std::size_t code = out[at] == '\r' ? at + 11 : at + 9;
        if (code + 3 > out.size()) std::abort();
        int status = std::atoi(out.substr(code, 3).c_str());
        if (status < 100 || status >= 500) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Remade now and then, so that the accounts the inputs create do not pile up.
    static std::unique_ptr<World> world;
    static int inputs = 0;
    if (!world || ++inputs % 20000 == 0) {
        world.reset();
        world = std::make_unique<World>();
    }
    std::string in(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = in.find("TICKET"); at != std::string::npos; at = in.find("TICKET", at + world->ticket.size()))
        in.replace(at, 6, world->ticket);
    Connection c(std::move(in));
    world->http.answer(c, 8);
    static const bool echo = std::getenv("ROLLWAY_FUZZ_ECHO") != nullptr;   // the answers, when looking into a finding
    if (echo) std::fwrite(c.out.data(), 1, c.out.size(), stderr);
    checkAnswers(c.out);
    return 0;
}
