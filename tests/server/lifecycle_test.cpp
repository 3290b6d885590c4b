// rollway-server as a program: bad flags and unusable stores or addresses stop it with a
// line that says why; HTTPS with a certificate; SIGTERM answers the requests in flight,
// keeps every acknowledged write and exits 0.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <httplib.h>

#include "server/support/ApiClient.h"
#include "server/support/ServerProcess.h"
#include "server/support/TempPostgres.h"

namespace rollway::test {
namespace {

// Puts the server binary's path in front of its own copy of the flags, so callers pass flags
// alone. It serves the starts that are expected to end by themselves; a server that should keep
// running is held by a ServerProcess instead.
Finished runServer(std::vector<std::string> args) {
    args.insert(args.begin(), serverBinary());
    return runCommand(args, 20s);
}

// Each row must end with status 2 and the usage text. A server whose flags are fine but which
// cannot start ends with 1, as the next test checks, so the two statuses must stay apart.
TEST(ServerFlags, ABadFlagStopsTheServerWithWhatItNeeds) {
    // `says` is looked up as a part of the output, so a row may give only the start of a message:
    // the first --port row pins the whole range, the later ones just the opening words. An unknown
    // flag is tried with and without a value, and a missing value apart from an empty one.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--port", "x"}, "--port needs a whole number from 0 to 65535, not 'x'"},
        {{"--port", "70000"}, "--port needs a whole number"},
        {{"--port", "80abc"}, "--port needs a whole number"},
        {{"--rate-limit", "-1"}, "--rate-limit needs a whole number"},
        {{"--threads", "0"}, "--threads needs a whole number from 1"},
        {{"--ticket-lifetime", "0"}, "--ticket-lifetime needs a whole number from 1"},
        {{"--wat"}, "unknown flag --wat"},
        {{"--wat", "1"}, "unknown flag --wat"},
        {{"--db"}, "--db needs a value"},
        {{"--bind", ""}, "--bind needs a value that is not empty"},
        {{"--db", "a.db", "--postgres", "postgresql://x/y"}, "--db and --postgres name two stores"},
        {{"--tls-cert", "cert.pem"}, "--tls-cert and --tls-key go together"},
        {{"--redis", "redis://127.0.0.1:6379"}, "--redis ranks the nodes of a --postgres store"},
        {{"--points-per-second", "0"}, "--points-per-second needs a whole number from 1"},
    };
    for (const auto& c : cases) {
        // Only the first flag is traced, so the three --port rows share a trace; the output
        // printed with a failure tells them apart.
        SCOPED_TRACE(c.args.front());
        Finished run = runServer(c.args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("usage: rollway-server"), std::string::npos);
    }
    Finished help = runServer({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--rate-limit N"), std::string::npos);
}

// Here the flags parse, and the failure comes from what they name: status 1, the reason in the
// output, and no "listening on" line, since nothing may be announced before the store, address and
// certificate have all proved usable.
TEST(ServerStart, AStoreOrAddressThatCannotBeUsedStopsItWithWhy) {
    TempDir dir;
    {
        // The file needs contents: SQLite takes an empty file for a new database, while 4096 bytes
        // without its header are refused. It is closed before the server starts, so the bytes are
        // really on disk.
        std::FILE* f = std::fopen(dir.file("garbage.db").c_str(), "wb");
        std::string junk(4096, 'j');
        std::fwrite(junk.data(), 1, junk.size(), f);
        std::fclose(f);
    }
    // Runs through the whole loop so that its port stays taken for the "port in use" row. It has a
    // store of its own, which leaves the port as the only thing the two servers contend for.
    ServerProcess holder({"--db", dir.file("holder.db")});
    ASSERT_NE(holder.port(), 0);
    // Apart from the row about a taken port, each passes --port 0, so that a busy port cannot be
    // the reason it fails.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {"a file that is no database", {"--db", dir.file("garbage.db"), "--port", "0"}, "is not a database"},
        {"a folder that does not exist", {"--db", dir.file("none/board.db"), "--port", "0"}, "cannot be opened"},
        {"no PostgreSQL there",
         {"--postgres", "postgresql://rollway@127.0.0.1:" + std::to_string(freePort()) + "/x", "--port", "0"},
         "cannot connect"},
        {"a port in use", {"--db", dir.file("b.db"), "--port", std::to_string(holder.port())},
         "cannot listen on 127.0.0.1:" + std::to_string(holder.port())},
        {"an address not on this machine", {"--db", dir.file("c.db"), "--bind", "192.0.2.1", "--port", "0"},
         "cannot listen on 192.0.2.1"},
        {"a certificate that is not there",
         {"--db", dir.file("d.db"), "--port", "0", "--tls-cert", dir.file("no.pem"), "--tls-key", dir.file("no.key")},
         "cannot load the TLS certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Finished run = runServer(c.args);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("listening on"), std::string::npos);
    }
    // The holder must have survived another server's attempt on its port, and still stop with 0.
    EXPECT_EQ(holder.stop().status, 0);
}

TEST(ServerTls, HttpsServesWithTheGivenCertificate) {
    TempDir dir;
    std::string cert = dir.file("cert.pem"), key = dir.file("key.pem"), otherKey = dir.file("other.pem");
    // The subjectAltName carries the IP because the client below connects by IP and checks the
    // certificate against it. -nodes leaves the key without a passphrase, so the server can load
    // it unattended.
    Finished made = runCommand({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                                "-addext", "subjectAltName=IP:127.0.0.1"});
    // 127 is the shell's status for a command that was not found, so only a missing openssl skips
    // the test; another failure of it fails the next line.
    if (made.status == 127) GTEST_SKIP() << "openssl is not installed (scripts/setup installs it)";
    ASSERT_EQ(made.status, 0) << made.output;
    // A valid key on the same curve that does not belong to the certificate, kept for the mismatch
    // at the end.
    ASSERT_EQ(runCommand({"openssl", "genpkey", "-algorithm", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-out",
                          otherKey})
                  .status,
              0);

    ServerProcess server({"--db", dir.file("board.db"), "--tls-cert", cert, "--tls-key", key});
    ASSERT_NE(server.port(), 0) << server.output();
    httplib::SSLClient tls("127.0.0.1", server.port());
    // The certificate is self-signed, so it serves as its own authority. With verification on, the
    // request succeeds only if the server presents this very certificate.
    tls.set_ca_cert_path(cert.c_str());
    tls.enable_server_certificate_verification(true);
    auto health = tls.Get("/healthz");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);
    auto login = tls.Post("/v1/login", R"({"custom_id": "secure", "create": true})", "application/json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    EXPECT_NE(login->body.find("\"ticket\""), std::string::npos);

    // Either outcome passes, no answer at all or one that is not 200. The read timeout bounds the
    // wait should the server stay silent, expecting a TLS handshake.
    httplib::Client plain("127.0.0.1", server.port());
    plain.set_read_timeout(2, 0);
    auto refused = plain.Get("/healthz");
    EXPECT_TRUE(!refused || refused->status != 200) << "plain HTTP was answered on the HTTPS port";
    EXPECT_EQ(server.stop().status, 0);

    // Both files exist and load on their own, so what is refused is the pair.
    Finished mismatched = runServer({"--db", dir.file("b.db"), "--port", "0", "--tls-cert", cert, "--tls-key", otherKey});
    EXPECT_EQ(mismatched.status, 1);
    EXPECT_NE(mismatched.output.find("cannot load the TLS certificate"), std::string::npos) << mismatched.output;
}

TEST(ServerStop, SigtermAnswersTheRequestsInFlightKeepsEveryAcknowledgedPostAndExitsZero) {
    TempDir dir;
    // Kept for the second start, which must open the same database to find what the first one
    // acknowledged.
    std::vector<std::string> args{"--db", dir.file("board.db"), "--rate-limit", "0"};
    auto server = std::make_unique<ServerProcess>(args);
    ASSERT_NE(server->port(), 0) << server->output();
    ApiClient api(server->port());
    constexpr int players = 8;
    std::vector<std::string> tickets;
    for (int i = 0; i < players; ++i) tickets.push_back(api.login("player-" + std::to_string(i)));

    // Atomic because the main thread reads the slots while the players write them, each its own.
    // -1 means nothing acknowledged yet.
    std::vector<std::atomic<long long>> acknowledged(players);
    for (auto& a : acknowledged) a = -1;
    std::atomic<int> broken{0};
    std::vector<std::thread> posting;
    for (int i = 0; i < players; ++i)
        posting.emplace_back([&, i] {
            // One kept-alive connection each, as the game's client keeps one.
            httplib::Client client("127.0.0.1", api.port());
            client.set_keep_alive(true);
            httplib::Headers auth{{"Authorization", "Bearer " + tickets[std::size_t(i)]}};
            // Values rise by one, so a player's best is the last value stored. If 7 was
            // acknowledged and the connection broke during 8, the slot says 7 while the store may
            // hold 7 or 8; both are right.
            for (long long v = 1;; ++v) {
                auto run = client.Post("/v1/me/runs", auth, "", "application/json");
                if (!run || run->status != 200) return;
                std::string body = R"({"run_id": )" + std::to_string(nlohmann::json::parse(run->body)["run_id"].get<long long>()) +
                                   R"(, "statistics": [{"name": "Leaderboard", "value": )" + std::to_string(v) + "}]}";
                auto r = client.Post("/v1/me/statistics", auth, body, "application/json");
                if (!r) break;   // the server has closed
                // An answer that does arrive during the stop must be complete: status 200 with the
                // posted value in it. Having no answer is allowed, a wrong one is not.
                if (r->status != 200 || r->body.find("\"value\":" + std::to_string(v)) == std::string::npos) {
                    ++broken;
                    break;
                }
                // Set only after the answer has been checked, so a slot never claims more than the
                // server confirmed.
                acknowledged[std::size_t(i)] = v;
            }
        });
    // Stopped while every player is posting: once each has had a post acknowledged (a loaded
    // machine may take longer than the usual 600 ms to get every connection going).
    std::this_thread::sleep_for(600ms);
    // Gives up after 10 s without failing here; a player still without a post is caught by the
    // last check of the test.
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
        if (std::all_of(acknowledged.begin(), acknowledged.end(), [](const auto& a) { return a > 0; })) break;
        std::this_thread::sleep_for(20ms);
    }
    // The stop comes before the joins because the players post until the server goes away; joining
    // first would wait for good.
    auto end = server->stop(10s);
    for (auto& t : posting) t.join();
    EXPECT_EQ(end.status, 0) << end.output;
    EXPECT_NE(end.output.find("SIGTERM: finishing the requests in flight"), std::string::npos) << end.output;
    EXPECT_NE(end.output.find("rollway-server: stopped"), std::string::npos);
    EXPECT_EQ(broken, 0) << "an answer came back cut or wrong";
    for (const auto& t : tickets) EXPECT_EQ(end.output.find(t), std::string::npos) << "a ticket in the log";
    EXPECT_EQ(end.output.find("player-"), std::string::npos) << "a device's custom_id in the log";

    // make_unique starts the new server before the old object is destroyed, which works because
    // the old one has already been stopped.
    server = std::make_unique<ServerProcess>(args);
    ASSERT_NE(server->port(), 0);
    ApiClient again(server->port());
    // The reader logs in but posts nothing, so the board holds exactly the eight players.
    auto board = again.top(again.login("reader"), 0, 100);
    ASSERT_EQ(board.body["entries"].size(), std::size_t(players));
    for (int i = 0; i < players; ++i) {
        // Logging in with the same custom_id reaches the same account, and posting 0 cannot raise
        // its best, so the answer shows what the store kept.
        Reply mine = again.postScore(again.login("player-" + std::to_string(i)), 0);
        EXPECT_GE(mine.body["statistics"][0]["value"].get<long long>(), acknowledged[std::size_t(i)].load())
            << "player " << i << " lost an acknowledged post";
        // Without this, a player left at -1 would pass the check above with whatever the store
        // holds.
        EXPECT_GT(acknowledged[std::size_t(i)].load(), 0);
    }
    EXPECT_EQ(server->stop().status, 0);
}

}  // namespace
}  // namespace rollway::test
