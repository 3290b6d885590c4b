// Hostile clients against the real server on 127.0.0.1: heads that break the rules get
// their status and the connection closed; a flood of header lines is cut off after 16 KiB;
// clients that trickle their head or body (plain or TLS) are dropped at their deadline,
// however slowly they send, while a crowd of them larger than the server's threads does
// not stop it answering others; connections and logins are capped per address and in all;
// a full worker pool answers 503 with Retry-After at once. After each, the server's
// resident memory stays within a few megabytes of where it started.

#include <sqlite3.h>

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/support/ApiClient.h"
#include "server/support/RawClient.h"
#include "server/support/ServerProcess.h"

namespace rollway::test {
namespace {

constexpr long memoryGrowthKiB = 32 * 1024;   // what a test may leave behind in the server

// Under the address sanitizer freed blocks wait in its quarantine (256 MB by default) before
// they are used again, so the resident memory says nothing about what the server keeps.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryTells = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool memoryTells = false;
#else
constexpr bool memoryTells = true;
#endif
#else
constexpr bool memoryTells = true;
#endif

std::string headerLines(int count, std::size_t valueBytes) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "X-Line-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
    return out;
}

std::string withHost(const std::string& requestLine, const std::string& rest = "") {
    return requestLine + "\r\nHost: x\r\n" + rest + "\r\n";
}

// The server's memory before and after: printed, and held to memoryGrowthKiB.
struct MemoryWatch {
    int pid;
    long before = residentKiB(pid);
    void check(const char* after) const {
        long now = residentKiB(pid);
        std::cout << "rollway-server resident memory: " << before / 1024 << " MiB before, " << now / 1024
                  << " MiB after " << after << std::endl;
        EXPECT_GT(now, 0);
        if (memoryTells) {
            EXPECT_LT(now - before, memoryGrowthKiB) << "the server kept what hostile clients sent";
        }
    }
};

Finished makeCertificate(const TempDir& dir) {
    return runCommand({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", dir.file("key.pem"), "-out", dir.file("cert.pem"), "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
}

TEST(HostileHeads, EachIsRefusedWithItsStatusAndItsConnectionClosed) {
    TempDir dir;
    ServerProcess server({"--db", dir.file("board.db"), "--rate-limit", "0"});
    ASSERT_NE(server.port(), 0) << server.output();
    MemoryWatch memory{server.pid()};
    ApiClient api(server.port());
    struct Case {
        const char* what;
        std::string request;
        int status;
        const char* code;
    } cases[] = {
        {"a thousand header lines (70 KB)", withHost("GET /healthz HTTP/1.1", headerLines(1000, 60)), 431,
         "headers_too_large"},
        {"101 short header lines (under 16 KiB)", withHost("GET /healthz HTTP/1.1", headerLines(100, 4)), 431,
         "headers_too_large"},
        {"one header of 1 MiB", withHost("GET /healthz HTTP/1.1", "X-Big: " + std::string(1 << 20, 'b') + "\r\n"), 431,
         "headers_too_large"},
        {"a request line past 8 KiB", withHost("GET /healthz?" + std::string(9000, 'q') + " HTTP/1.1"), 414,
         "uri_too_long"},
        {"a request line past 16 KiB", withHost("GET /healthz?" + std::string(20000, 'q') + " HTTP/1.1"), 414,
         "uri_too_long"},
        {"two Content-Length, the same", withHost("POST /v1/login HTTP/1.1", "Content-Length: 2\r\nContent-Length: 2\r\n") + "{}",
         400, "bad_request"},
        {"two Content-Length, different",
         withHost("POST /v1/login HTTP/1.1", "Content-Length: 2\r\nContent-Length: 3\r\n") + "{}", 400, "bad_request"},
        {"a Content-Length list", withHost("POST /v1/login HTTP/1.1", "Content-Length: 2, 2\r\n") + "{}", 400,
         "bad_request"},
        {"Content-Length and Transfer-Encoding",
         withHost("POST /v1/login HTTP/1.1", "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n") + "{}", 400,
         "bad_request"},
        {"no Host", "GET /healthz HTTP/1.1\r\n\r\n", 400, "bad_request"},
        {"two Host", withHost("GET /healthz HTTP/1.1", "Host: y\r\n"), 400, "bad_request"},
        {"a header line without a colon", withHost("GET /healthz HTTP/1.1", "Just some words\r\n"), 400, "bad_request"},
        {"a space before the colon", withHost("GET /healthz HTTP/1.1", "X-Odd : 1\r\n"), 400, "bad_request"},
        {"a terabyte declared", withHost("POST /v1/login HTTP/1.1", "Content-Length: 1000000000000\r\n"), 413,
         "body_too_large"},
        {"a length past 64 bits", withHost("POST /v1/login HTTP/1.1", "Content-Length: 99999999999999999999999\r\n"),
         411, "length_required"},
        {"not HTTP at all", "\x16\x03\x01\x02\x01 / HTTP/1.1\r\nHost: x\r\n\r\n", 400, "bad_request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client(server.port());
        ASSERT_TRUE(client.ok());
        client.send(c.request);   // may be cut short: the server stops reading once it refuses
        std::string answer = client.answer();
        EXPECT_EQ(statusOf(answer), c.status) << answer.substr(0, 200);
        EXPECT_NE(answer.find(std::string("{\"error\":\"") + c.code + "\""), std::string::npos) << answer.substr(0, 300);
        EXPECT_NE(answer.find("Connection: close"), std::string::npos);
        EXPECT_TRUE(client.closedBy(3s)) << "the connection stayed open after its refusal";
        ASSERT_EQ(api.get("/healthz").status, 200) << "the server stopped serving";
    }
    // Within the limits, the same requests are served.
    RawClient fine(server.port());
    fine.send(withHost("GET /healthz HTTP/1.1", headerLines(90, 100)));
    EXPECT_EQ(statusOf(fine.answer()), 200);
    memory.check("the refused heads");
}

TEST(HostileHeads, AFloodOfHeaderLinesIsCutOffAndTheMemoryStaysSmall) {
    TempDir dir;
    ServerProcess server({"--db", dir.file("board.db"), "--rate-limit", "0"});
    ASSERT_NE(server.port(), 0) << server.output();
    MemoryWatch memory{server.pid()};
    // Eight connections at once, each sending header lines as fast as it can, up to 64 MiB:
    // each is answered 431 once its head passes 16 KiB (what it sends after that is read
    // and dropped for a moment, then the connection is closed).
    std::vector<std::future<std::pair<std::size_t, std::string>>> floods;
    for (int i = 0; i < 8; ++i)
        floods.push_back(std::async(std::launch::async, [&] {
            RawClient client(server.port());
            std::string chunk = headerLines(1000, 60);
            std::size_t sent = 0;
            client.send("GET /healthz HTTP/1.1\r\nHost: x\r\n");
            while (sent < (64u << 20) && client.send(chunk)) {
                sent += chunk.size();
                std::string answer = client.answer(0ms);
                if (!answer.empty()) return std::make_pair(sent, answer + client.answer());
            }
            return std::make_pair(sent, client.answer());
        }));
    for (auto& f : floods) {
        auto [sent, answer] = f.get();
        EXPECT_EQ(statusOf(answer), 431) << answer.substr(0, 200) << " (after " << sent << " bytes)";
    }
    EXPECT_EQ(ApiClient(server.port()).get("/healthz").status, 200);
    memory.check("eight floods of header lines");
}

// Requests that trickle in a byte at a time, each of which would take half a minute.
struct Trickles {
    std::string head = withHost("GET /healthz HTTP/1.1", headerLines(6, 40));
    std::string body = withHost("POST /v1/login HTTP/1.1", "Content-Length: 300\r\n") + std::string(300, ' ');
    static constexpr auto gap = 100ms;

    // `count` trickling connections, half of them trickling the head, half the body (its head
    // sent at once); their ends, once the server has dropped them all.
    static std::vector<std::future<RawClient::Trickled>> start(int port, bool tls, int count, const Trickles& t) {
        std::vector<std::future<RawClient::Trickled>> out;
        for (int i = 0; i < count; ++i)
            out.push_back(std::async(std::launch::async, [=, &t] {
                RawClient client(port, tls);
                if (!client.ok()) return RawClient::Trickled{};
                if (i % 2 == 0) return client.trickle(t.head, gap);
                std::size_t split = t.body.find("\r\n\r\n") + 4;
                client.send(t.body.substr(0, split));
                return client.trickle(t.body.substr(split), gap);
            }));
        return out;
    }

    static void expectDropped(std::vector<std::future<RawClient::Trickled>>& running, std::size_t whole) {
        for (auto& f : running) {
            RawClient::Trickled t = f.get();
            EXPECT_TRUE(t.dropped) << "a trickling client was never dropped (" << t.sent << " bytes sent)";
            EXPECT_LT(t.sent, whole) << "the trickle got all of its request in";
            EXPECT_NE(statusOf(t.answer), 200) << t.answer;
            EXPECT_LT(t.took, 15s) << "dropped only after " << t.took.count() << " ms";
        }
    }
};

TEST(Trickling, ClientsAreDroppedAtTheirDeadlineWhileAProbeIsServed) {
    TempDir dir;
    // More trickling connections than the front's threads and the store's workers together,
    // from one address (its cap lifted for this).
    ServerProcess server({"--db", dir.file("board.db"), "--rate-limit", "0", "--threads", "8",
                          "--connections-per-address", "0"});
    ASSERT_NE(server.port(), 0) << server.output();
    MemoryWatch memory{server.pid()};
    Trickles t;
    auto running = Trickles::start(server.port(), false, 160, t);
    std::this_thread::sleep_for(1s);
    // Meanwhile the server answers others, on connections of their own.
    ApiClient api(server.port());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(api.get("/healthz").status, 200) << "a probe while 160 clients trickle";
        std::string ticket = api.login("probe-" + std::to_string(i));
        EXPECT_FALSE(ticket.empty());
        EXPECT_EQ(api.top(ticket).status, 200);
    }
    Trickles::expectDropped(running, t.body.size() - t.body.find("\r\n\r\n") - 4);
    memory.check("160 trickling clients");
}

TEST(Trickling, OverTlsTooAndAHandshakeThatNeverEndsIsDropped) {
    TempDir dir;
    Finished made = makeCertificate(dir);
    if (made.status == 127) GTEST_SKIP() << "openssl is not installed (scripts/setup installs it)";
    ASSERT_EQ(made.status, 0) << made.output;
    ServerProcess server({"--db", dir.file("board.db"), "--rate-limit", "0", "--tls-cert", dir.file("cert.pem"),
                          "--tls-key", dir.file("key.pem"), "--connections-per-address", "0"});
    ASSERT_NE(server.port(), 0) << server.output();
    MemoryWatch memory{server.pid()};
    Trickles t;
    auto running = Trickles::start(server.port(), true, 160, t);
    // A client that opens TCP and trickles a handshake that never completes.
    auto handshake = std::async(std::launch::async, [&] {
        RawClient plain(server.port());
        return plain.trickle(std::string(2000, '\x16'), Trickles::gap);
    });
    std::this_thread::sleep_for(1s);
    httplib::SSLClient probe("127.0.0.1", server.port());
    probe.enable_server_certificate_verification(false);
    for (int i = 0; i < 5; ++i) {
        auto health = probe.Get("/healthz");
        ASSERT_TRUE(health) << httplib::to_string(health.error());
        EXPECT_EQ(health->status, 200) << "a probe while 160 clients trickle over TLS";
    }
    Trickles::expectDropped(running, t.body.size() - t.body.find("\r\n\r\n") - 4);
    RawClient::Trickled stuck = handshake.get();
    EXPECT_TRUE(stuck.dropped);
    EXPECT_LT(stuck.took, 15s);
    memory.check("160 clients trickling over TLS");
}

TEST(ConnectionCaps, OneAddressAndEveryoneTogetherAreHeldToTheirCaps) {
    TempDir dir;
    ServerProcess server({"--db", dir.file("board.db"), "--rate-limit", "0", "--connections", "8",
                          "--connections-per-address", "4"});
    ASSERT_NE(server.port(), 0) << server.output();
    std::vector<std::unique_ptr<RawClient>> held;
    auto open = [&](const std::string& from) {
        held.push_back(std::make_unique<RawClient>(server.port(), false, from));
        return held.back().get();
    };
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(open("127.0.0.2")->ok());
    std::this_thread::sleep_for(200ms);   // each is accepted and counted
    // A fifth from the same address is turned away with a 503, at once.
    RawClient* fifth = open("127.0.0.2");
    std::string refused = fifth->answer(3s);
    EXPECT_EQ(statusOf(refused), 503) << refused;
    EXPECT_FALSE(refused.find("Retry-After: 1") == std::string::npos) << refused;
    EXPECT_TRUE(fifth->closedBy(3s));
    held.pop_back();
    // Other addresses fill the rest: eight in all, then the ninth is turned away.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(open("127.0.0." + std::to_string(3 + i))->ok());
    std::this_thread::sleep_for(200ms);
    RawClient ninth(server.port(), false, "127.0.0.9");
    EXPECT_EQ(statusOf(ninth.answer(3s)), 503);
    // A held connection is served as any other, and when one goes, a newcomer gets its place.
    held[0]->send(withHost("GET /healthz HTTP/1.1"));
    EXPECT_EQ(statusOf(held[0]->answer()), 200);
    held.erase(held.begin() + 1);
    std::this_thread::sleep_for(200ms);
    RawClient newcomer(server.port(), false, "127.0.0.10");
    newcomer.send(withHost("GET /healthz HTTP/1.1"));
    EXPECT_EQ(statusOf(newcomer.answer()), 200);
}

// A login from `source`; its status.
int loginFrom(int port, const std::string& source, const std::string& device) {
    RawClient client(port, false, source);
    std::string body = "{\"custom_id\": \"" + device + "\", \"create\": true}";
    client.send("POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                body);
    return statusOf(client.answer());
}

TEST(LoginLimits, AnAddressAndEveryoneTogetherAreHeldToTheirRate) {
    TempDir dir;
    {
        ServerProcess server({"--db", dir.file("a.db"), "--rate-limit", "0", "--login-limit", "5",
                              "--login-limit-total", "0"});
        ASSERT_NE(server.port(), 0) << server.output();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(loginFrom(server.port(), "127.0.0.2", "d" + std::to_string(i)), 200);
        EXPECT_EQ(loginFrom(server.port(), "127.0.0.2", "d5"), 429) << "a sixth login in the minute";
        EXPECT_EQ(loginFrom(server.port(), "127.0.0.3", "d6"), 200) << "another address has its own";
        // Tickets already given keep working.
        ApiClient api(server.port());
        EXPECT_EQ(api.get("/healthz").status, 200);
    }
    ServerProcess server({"--db", dir.file("b.db"), "--rate-limit", "0", "--login-limit", "0",
                          "--login-limit-total", "5"});
    ASSERT_NE(server.port(), 0) << server.output();
    std::vector<std::future<int>> logins;
    for (int i = 0; i < 8; ++i)
        logins.push_back(std::async(std::launch::async, loginFrom, server.port(), "127.0.0." + std::to_string(2 + i),
                                    "e" + std::to_string(i)));
    std::vector<int> statuses;
    for (auto& l : logins) statuses.push_back(l.get());
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 5) << "five a second from all addresses together";
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 3);
    std::this_thread::sleep_for(1100ms);
    EXPECT_EQ(loginFrom(server.port(), "127.0.0.20", "late"), 200) << "the next second has room again";
}

TEST(WorkerPool, AFullPoolAnswers503WithRetryAfterAtOnceAndTheQueuedOnesAfter) {
    TempDir dir;
    ServerProcess server({"--db", dir.file("board.db"), "--rate-limit", "0", "--threads", "1",
                          "--connections-per-address", "0"});
    ASSERT_NE(server.port(), 0) << server.output();
    ApiClient api(server.port());
    std::string ticket = api.login("poster");
    ASSERT_FALSE(ticket.empty());
    // Another program holds the store's write lock: the one worker waits on it.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("board.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    constexpr int posts = 100;   // past the one worker and its queue of 64
    std::vector<std::future<std::pair<Reply, std::chrono::milliseconds>>> sent;
    for (int i = 0; i < posts; ++i)
        sent.push_back(std::async(std::launch::async, [&] {
            auto started = std::chrono::steady_clock::now();
            // One request that writes (a best of 0 needs no run), so its time is its own.
            Reply r = api.post("/v1/me/statistics", R"({"statistics": [{"name": "Leaderboard", "value": 0}]})", ticket);
            return std::make_pair(r, std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - started));
        }));
    // Held well past what a refusal may take, so a refusal that waited for the store shows
    // even on a machine busy with other tests.
    std::this_thread::sleep_for(3000ms);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    int busy = 0, kept = 0;
    for (auto& f : sent) {
        auto [reply, took] = f.get();
        if (reply.status == 503) {
            ++busy;
            EXPECT_EQ(reply.code(), "busy");
            EXPECT_EQ(reply.retryAfter, "1");
            EXPECT_LT(took, 2000ms) << "a refusal waited for the store";
        } else {
            EXPECT_EQ(reply.status, 200) << reply.text;
            ++kept;
        }
    }
    EXPECT_GE(busy, posts - 65 - 1);
    EXPECT_GT(kept, 0);
    EXPECT_EQ(api.get("/healthz").status, 200);
}

}  // namespace
}  // namespace rollway::test
