// Fuzzes the leaderboard server's request handling: the input is what a client sends on one
// connection (a request, or several kept alive), played through the server's own front (its
// parser, limits and deadlines), routes and error bodies over a SQLite store in memory. The
// connection is one end of a socket pair that the front serves as an accepted one. "TICKET"
// in the input stands for a live ticket of a logged-in player, so that requests which need
// one get past the door. Every answer is an HTTP response, none a 5xx (the store is
// healthy), nothing crashes. Rate limits are off: every request is answered on its merits.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "Api.h"
#include "HttpFront.h"
#include "leaderboard/SqliteStore.h"

using namespace rollway;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct World {
    fs::path folder;
    std::unique_ptr<leaderboard::SqliteStore> store;
    std::unique_ptr<server::Api> api;
    std::unique_ptr<server::HttpFront> front;
    std::thread serving;
    std::string ticket;

    World() {
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        folder = base / ("rollway-fuzz-server-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        store = std::make_unique<leaderboard::SqliteStore>(folder / "board.db");
        api = std::make_unique<server::Api>(*store, server::ApiSettings{0, 0, 0, std::chrono::seconds(86400)});
        // One worker: the login below is its first use of OpenSSL (the tickets' hash), which
        // keeps a little state per thread for good; more workers would each start theirs
        // during the run, which the leak check would take for a leak of that input.
        server::Listen listen;
        listen.workers = 1;
        front = std::make_unique<server::HttpFront>(listen);
        api->install(front->http());
        serving = std::thread([this] { front->serve(); });
        std::string body = R"({"custom_id": "fuzz-player", "create": true})";
        std::string login = exchange("POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                     "Connection: close\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\n\r\n" + body);
        auto json = nlohmann::json::parse(login.substr(login.find("\r\n\r\n") + 4), nullptr, false);
        if (!json.is_object() || !json.contains("ticket")) std::abort();
        ticket = json["ticket"].get<std::string>();
    }
    ~World() {
        front->stop();
        serving.join();
        front.reset();
        api.reset();
        store.reset();
        fs::remove_all(folder);
    }

    // Sends `in` on a fresh connection, says it is done sending, and reads every answer up to
    // the server's close.
    std::string exchange(const std::string& in) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) std::abort();
        front->adopt(pair[1], "127.0.0.1");
        std::string out;
        std::size_t sent = 0;
        bool reading = true;
        // libFuzzer's own timer (SIGALRM, every few seconds) interrupts these calls now and
        // then: an interrupted one is made again, and only 10 s with nothing to read or send
        // count as a hang.
        auto quietSince = std::chrono::steady_clock::now();
        while (reading) {
            pollfd p{pair[0], short(POLLIN | (sent < in.size() ? POLLOUT : 0)), 0};
            auto waited = std::chrono::steady_clock::now() - quietSince;
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(10s - waited).count());
            int ready = left > 0 ? ::poll(&p, 1, left) : 0;
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) std::abort();   // past every deadline of the front's: it hangs
            quietSince = std::chrono::steady_clock::now();
            if (p.revents & POLLOUT) {
                ssize_t n = ::send(pair[0], in.data() + sent, in.size() - sent, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                sent = n > 0 ? sent + std::size_t(n) : in.size();
                if (sent == in.size()) ::shutdown(pair[0], SHUT_WR);
            }
            if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[16384];
                ssize_t n = ::recv(pair[0], buf, sizeof buf, 0);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) reading = false;
                else out.append(buf, std::size_t(n));
            }
        }
        ::close(pair[0]);
        return out;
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
    if (in.empty()) return 0;
    std::string out = world->exchange(in);
    static const bool echo = std::getenv("ROLLWAY_FUZZ_ECHO") != nullptr;   // the answers, when looking into a finding
    if (echo) std::fwrite(out.data(), 1, out.size(), stderr);
    checkAnswers(out);
    return 0;
}
