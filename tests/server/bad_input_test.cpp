// Every kind of bad input a client can send gets its 4xx with a JSON error, and the server
// keeps serving: malformed JSON, wrong types, missing fields, huge bodies, names the rules
// refuse, names full of SQL and markup (only text), missing, forged and expired tickets,
// and too many requests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/support/ApiClient.h"
#include "server/support/RawClient.h"
#include "server/support/ServerProcess.h"

namespace rollway::test {
namespace {

using nlohmann::json;

// Starts a server on a temporary store for each test and sends it requests through three kinds of
// client. A table of requests and expected refusals goes through ApiClient, which parses the
// replies; requests that must be broken at the HTTP level are written to plain sockets; and the
// rate test uses RawClient to choose its source address. The Ticket value in a table row tells the
// loop which Authorization header to build, since a valid ticket exists only after a login at run
// time. After refusals the tests ask /healthz again or read the board, so a crash or a stray write
// shows up too.
enum class Ticket { none, valid, forged, malformed, otherScheme };

// One row of the table: what to send and the refusal to expect. The path carries its query string
// already encoded, and code is the short error name in the JSON reply, which tells apart refusals
// that share a status, such as invalid_json and invalid_request under 400.
struct BadRequest {
    const char* what;
    const char* method;
    std::string path;
    std::string body;
    Ticket ticket;
    int status;
    const char* code;
};

// The list is pasted in as raw JSON and not checked, so a row can pass a list, an object or [5]
// and still get a well-formed body around it.
std::string statistics(const std::string& list) { return R"({"statistics": )" + list + "}"; }
// Takes JSON text, not a plain string, so a string value must bring its own quotes: name("7")
// gives {"display_name": 7}, while name("\"ab\"") gives {"display_name": "ab"}.
std::string name(const std::string& jsonText) { return R"({"display_name": )" + jsonText + "}"; }

const BadRequest badRequests[] = {
    // The login.
    {"login: not JSON", "POST", "/v1/login", "{\"custom_id\": ", Ticket::none, 400, "invalid_json"},
    {"login: empty body", "POST", "/v1/login", "", Ticket::none, 400, "invalid_json"},
    {"login: a list", "POST", "/v1/login", "[1, 2]", Ticket::none, 400, "invalid_request"},
    {"login: null", "POST", "/v1/login", "null", Ticket::none, 400, "invalid_request"},
    {"login: no custom_id", "POST", "/v1/login", R"({"create": true})", Ticket::none, 400, "invalid_request"},
    {"login: a number for custom_id", "POST", "/v1/login", R"({"custom_id": 12, "create": true})", Ticket::none, 400,
     "invalid_request"},
    {"login: text for create", "POST", "/v1/login", R"({"custom_id": "d", "create": "yes"})", Ticket::none, 400,
     "invalid_request"},
    {"login: an empty custom_id", "POST", "/v1/login", R"({"custom_id": "", "create": true})", Ticket::none, 400,
     "invalid_request"},
    {"login: a custom_id past 128 bytes", "POST", "/v1/login",
     json{{"custom_id", std::string(129, 'x')}, {"create", true}}.dump(), Ticket::none, 400, "invalid_request"},
    {"login: a control character in custom_id", "POST", "/v1/login", R"({"custom_id": "a\u0000b", "create": true})",
     Ticket::none, 400, "invalid_request"},
    {"login: bytes that are not UTF-8", "POST", "/v1/login", "{\"custom_id\": \"\xff\xfe\", \"create\": true}",
     Ticket::none, 400, "invalid_json"},
    {"login: a lone surrogate", "POST", "/v1/login", R"({"custom_id": "\udc00", "create": true})", Ticket::none, 400,
     "invalid_json"},
    {"login: a 5000-byte body", "POST", "/v1/login",
     json{{"custom_id", std::string(5000, 'x')}, {"create", true}}.dump(), Ticket::none, 413, "body_too_large"},
    {"login: deep nesting", "POST", "/v1/login", std::string(2000, '[') + std::string(2000, ']'), Ticket::none, 400,
     "invalid_request"},
    // Tickets.
    {"no ticket", "GET", "/v1/leaderboards/Leaderboard", "", Ticket::none, 401, "unauthorized"},
    {"a forged ticket", "GET", "/v1/leaderboards/Leaderboard", "", Ticket::forged, 401, "unauthorized"},
    {"a ticket of the wrong form", "GET", "/v1/leaderboards/Leaderboard", "", Ticket::malformed, 401, "unauthorized"},
    {"another scheme", "GET", "/v1/leaderboards/Leaderboard", "", Ticket::otherScheme, 401, "unauthorized"},
    {"a name without a ticket", "PUT", "/v1/me/display-name", name("\"Rolly\""), Ticket::none, 401, "unauthorized"},
    {"a score with a forged ticket", "POST", "/v1/me/statistics", statistics(R"([{"name": "Leaderboard", "value": 1}])"),
     Ticket::forged, 401, "unauthorized"},
    {"a lookup without a ticket", "GET", "/v1/accounts?display_name=Rolly", "", Ticket::none, 401, "unauthorized"},
    {"around-me without a ticket", "GET", "/v1/leaderboards/Leaderboard/around-me", "", Ticket::none, 401,
     "unauthorized"},
    // Display names.
    {"name: not JSON", "PUT", "/v1/me/display-name", "display_name=Rolly", Ticket::valid, 400, "invalid_json"},
    {"name: missing", "PUT", "/v1/me/display-name", "{}", Ticket::valid, 400, "invalid_request"},
    {"name: a number", "PUT", "/v1/me/display-name", name("7"), Ticket::valid, 400, "invalid_request"},
    {"name: null", "PUT", "/v1/me/display-name", name("null"), Ticket::valid, 400, "invalid_request"},
    {"name: too short", "PUT", "/v1/me/display-name", name("\"ab\""), Ticket::valid, 400, "invalid_name"},
    {"name: empty", "PUT", "/v1/me/display-name", name("\"\""), Ticket::valid, 400, "invalid_name"},
    {"name: too long", "PUT", "/v1/me/display-name", name("\"" + std::string(25, 'a') + "\""), Ticket::valid, 400,
     "invalid_name"},
    {"name: blank", "PUT", "/v1/me/display-name", name("\"    \""), Ticket::valid, 400, "invalid_name"},
    {"name: a tab", "PUT", "/v1/me/display-name", name(R"("a\tbc")"), Ticket::valid, 400, "invalid_name"},
    {"name: a bell", "PUT", "/v1/me/display-name", name(R"("ab\u0007c")"), Ticket::valid, 400, "invalid_name"},
    {"name: a right-to-left override", "PUT", "/v1/me/display-name", name(R"("\u202eRolly")"), Ticket::valid, 400,
     "invalid_name"},
    {"name: bytes that are not UTF-8", "PUT", "/v1/me/display-name", name("\"Ro\xc0\xafly\""), Ticket::valid, 400,
     "invalid_json"},
    // Lookups.
    {"lookup: no name", "GET", "/v1/accounts", "", Ticket::valid, 400, "invalid_request"},
    {"lookup: too short", "GET", "/v1/accounts?display_name=ab", "", Ticket::valid, 400, "invalid_name"},
    {"lookup: not UTF-8", "GET", "/v1/accounts?display_name=%FF%FE%FD", "", Ticket::valid, 400, "invalid_name"},
    {"lookup: SQL finds nothing", "GET", "/v1/accounts?display_name=" + encodeUrl("' OR '1'='1"), "", Ticket::valid,
     404, "not_found"},
    // Statistics.
    {"statistics: not JSON", "POST", "/v1/me/statistics", "{\"statistics\": [", Ticket::valid, 400, "invalid_json"},
    {"statistics: missing", "POST", "/v1/me/statistics", "{}", Ticket::valid, 400, "invalid_request"},
    {"statistics: empty", "POST", "/v1/me/statistics", statistics("[]"), Ticket::valid, 400, "invalid_request"},
    {"statistics: an object", "POST", "/v1/me/statistics", statistics(R"({"name": "Leaderboard", "value": 1})"),
     Ticket::valid, 400, "invalid_request"},
    {"statistics: a number in the list", "POST", "/v1/me/statistics", statistics("[5]"), Ticket::valid, 400,
     "invalid_request"},
    {"statistics: no value", "POST", "/v1/me/statistics", statistics(R"([{"name": "Leaderboard"}])"), Ticket::valid,
     400, "invalid_request"},
    {"statistics: no name", "POST", "/v1/me/statistics", statistics(R"([{"value": 3}])"), Ticket::valid, 400,
     "invalid_request"},
    {"statistics: another statistic", "POST", "/v1/me/statistics", statistics(R"([{"name": "Coins", "value": 3}])"),
     Ticket::valid, 400, "unknown_statistic"},
    {"statistics: text for the value", "POST", "/v1/me/statistics",
     statistics(R"([{"name": "Leaderboard", "value": "12"}])"), Ticket::valid, 400, "invalid_request"},
    {"statistics: a fraction", "POST", "/v1/me/statistics", statistics(R"([{"name": "Leaderboard", "value": 1.5}])"),
     Ticket::valid, 400, "invalid_request"},
    {"statistics: true", "POST", "/v1/me/statistics", statistics(R"([{"name": "Leaderboard", "value": true}])"),
     Ticket::valid, 400, "invalid_request"},
    {"statistics: past 32 bits", "POST", "/v1/me/statistics",
     statistics(R"([{"name": "Leaderboard", "value": 2147483648}])"), Ticket::valid, 400, "invalid_request"},
    {"statistics: below 32 bits", "POST", "/v1/me/statistics",
     statistics(R"([{"name": "Leaderboard", "value": -2147483649}])"), Ticket::valid, 400, "invalid_request"},
    {"statistics: nine updates", "POST", "/v1/me/statistics",
     statistics("[" + [] {
         std::string s;
         // The comma goes before each element except the first (i is 0 there), so the nine objects
         // join into valid JSON and the refusal can't come from the syntax.
         for (int i = 0; i < 9; ++i) s += std::string(i ? "," : "") + R"({"name": "Leaderboard", "value": 1})";
         return s;
     }() + "]"),
     Ticket::valid, 400, "invalid_request"},
    // Board reads.
    {"board: max past 100", "GET", "/v1/leaderboards/Leaderboard?max=101", "", Ticket::valid, 400, "invalid_request"},
    {"board: max 0", "GET", "/v1/leaderboards/Leaderboard?max=0", "", Ticket::valid, 400, "invalid_request"},
    {"board: max not a number", "GET", "/v1/leaderboards/Leaderboard?max=ten", "", Ticket::valid, 400,
     "invalid_request"},
    {"board: a negative start", "GET", "/v1/leaderboards/Leaderboard?start=-1", "", Ticket::valid, 400,
     "invalid_request"},
    {"board: a start with letters", "GET", "/v1/leaderboards/Leaderboard?start=1x", "", Ticket::valid, 400,
     "invalid_request"},
    {"board: another board", "GET", "/v1/leaderboards/Coins", "", Ticket::valid, 404, "not_found"},
    {"around-me: max past 100", "GET", "/v1/leaderboards/Leaderboard/around-me?max=1000", "", Ticket::valid, 400,
     "invalid_request"},
    // Addresses and methods.
    {"an unknown address", "GET", "/v1/nothing", "", Ticket::valid, 404, "not_found"},
    {"a login by GET", "GET", "/v1/login", "", Ticket::none, 404, "not_found"},
    {"an address past 8 KiB", "GET", "/v1/leaderboards/Leaderboard?start=" + std::string(9000, '1'), "", Ticket::valid,
     414, "uri_too_long"},
};

// The order of the members matters: the server needs a path in dir, and api needs the server's
// port. They are destroyed in reverse, so the server goes before the directory that holds its
// database. GoogleTest builds a new fixture for each test, so no test sees another's accounts. The
// rate limit of 0 lets the table send its many requests from one address without getting 429.
struct BadInput : ::testing::Test {
    TempDir dir;
    ServerProcess server{{"--db", dir.file("board.db"), "--rate-limit", "0"}};
    ApiClient api{server.port()};
    // A fatal failure in SetUp keeps the test body from running, so a server that didn't start is
    // reported once, with its output, and not as a failure of each request.
    void SetUp() override { ASSERT_NE(server.port(), 0) << server.output(); }
};

TEST_F(BadInput, EachGetsItsClientErrorAndTheServerKeepsServing) {
    // The valid rows all share this one account, which is why its name and score can be checked
    // once after the loop.
    std::string ticket = api.login("device");
    ASSERT_FALSE(ticket.empty());
    for (const auto& bad : badRequests) {
        SCOPED_TRACE(bad.what);
        Headers headers;
        // The forged ticket is 43 letters A that no login handed out. The malformed one is the
        // real ticket with a character added, and the other scheme carries the real ticket
        // unchanged, so only the word Basic can get it refused.
        switch (bad.ticket) {
            case Ticket::none: break;
            case Ticket::valid: headers = {{"Authorization", "Bearer " + ticket}}; break;
            case Ticket::forged: headers = {{"Authorization", "Bearer " + std::string(43, 'A')}}; break;
            case Ticket::malformed: headers = {{"Authorization", "Bearer " + ticket + "!"}}; break;
            case Ticket::otherScheme: headers = {{"Authorization", "Basic " + ticket}}; break;
        }
        Reply r = api.send(bad.method, bad.path, bad.body, headers);
        EXPECT_EQ(r.status, bad.status) << r.text;
        EXPECT_EQ(r.code(), bad.code) << r.text;
        // The object check must come first: indexing a JSON array or string by key throws, which
        // would end the test and hide which reply was wrong.
        EXPECT_TRUE(r.body.is_object() && r.body["message"].is_string()) << r.text;
        EXPECT_EQ(r.contentType, "application/json");
        // Asserted, not expected: once the server is gone, each later row would fail for that
        // reason alone. The trace names the row that brought it down.
        ASSERT_EQ(api.get("/healthz").status, 200) << "the server stopped serving";
    }
    // None of it changed the board or the player.
    EXPECT_TRUE(api.top(ticket).body["entries"].empty());
    // A valid rename with the same ticket shows that the refused names left the account usable.
    EXPECT_EQ(api.rename(ticket, "Still Me").status, 200);
}

TEST_F(BadInput, NamesFullOfSqlAndMarkupAreKeptAsTheTextTheyAre) {
    // The first name is 25 bytes long and so one past the limit; the other six are between 4 and
    // 18 bytes and must be accepted. The last is the four characters a\\b.
    const std::string names[] = {"'; DROP TABLE accounts;--", "Robert'); --", "<b>x</b>", "<script>x</script>",
                                 "\" OR 1=1 --", "%s%n%x", "a\\\\b"};
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        // The custom_id carries the same text, so the login has to store it unharmed as well, and
        // each name gets an account of its own.
        std::string ticket = api.login("device-" + n);
        Reply r = api.rename(ticket, n);
        // Bytes can be compared with the limit because these names are plain ASCII. A refused name
        // skips the score below, which keeps its account off the board.
        if (n.size() > 24) {
            EXPECT_EQ(r.code(), "invalid_name");
            continue;
        }
        ASSERT_EQ(r.status, 200) << r.text;
        // Without the encoding, the percent signs in %s%n%x would be read as escapes and the
        // spaces would break the request line.
        EXPECT_EQ(api.get("/v1/accounts?display_name=" + encodeUrl(n), ticket).body["display_name"], n);
        api.postScore(ticket, 7);
    }
    // The reader has posted no score, so it adds no row: seven names less the refused one leave
    // six.
    auto board = rows(api.top(api.login("reader"), 0, 100));
    ASSERT_EQ(board.size(), 6u) << "every account is still there";
    // All six scores are 7, so this also checks that the first of the tied players to post comes
    // first.
    EXPECT_EQ(board.front().first, "Robert'); --");
    EXPECT_NE(api.get("/").text.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos) << "the page shows markup as text";
}

// Raw bytes to the server and its answer (read up to the end of the body it announces).
std::string exchange(int port, const std::string& bytes) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // If the connection fails, the answer stays empty and the caller's checks fail on it.
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // Bounds each recv to five seconds, so a server that stays silent ends the loop with an
        // error instead of hanging the test.
        timeval wait{5, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buf[4096];
        ssize_t n;
        // Tested before each recv, so the loop stops once the body is in, even if the connection
        // stays open. The 16 skips the text "Content-Length: " and the 4 skips the blank line:
        // with the header end found at 80 and a length of 40, the answer is complete at 124 bytes.
        // Without a length, reading goes on until the close, an error or the timeout.
        auto complete = [&] {
            auto end = answer.find("\r\n\r\n");
            auto length = answer.find("Content-Length: ");
            return end != std::string::npos && length != std::string::npos &&
                   answer.size() >= end + 4 + std::size_t(std::atoi(answer.c_str() + length + 16));
        };
        while (!complete() && (n = ::recv(s, buf, sizeof buf, 0)) > 0) answer.append(buf, std::size_t(n));
    }
    ::close(s);
    return answer;
}

TEST_F(BadInput, ABodyOfUnknownOrHugeLengthIsNeverRead) {
    // The requests leave a server that reads bodies waiting for more. The chunk size 400 is
    // hexadecimal, so it matches the 1024 spaces, but no final zero chunk follows; the announced
    // gigabyte stops after 8192 bytes.
    struct Case {
        const char* what;
        std::string request;
        const char* status;
        const char* code;
    } cases[] = {
        {"chunked", "POST /v1/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" +
                        std::string(1024, ' ') + "\r\n",
         "HTTP/1.1 411", "length_required"},
        {"no length", "PUT /v1/me/display-name HTTP/1.1\r\nHost: x\r\n\r\n{}", "HTTP/1.1 411", "length_required"},
        {"a gigabyte announced", "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n" +
                                     std::string(8192, 'x'),
         "HTTP/1.1 413", "body_too_large"},
        {"a length that is no number", "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n",
         "HTTP/1.1 411", "length_required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto started = std::chrono::steady_clock::now();
        std::string answer = exchange(server.port(), c.request);
        // With position 0, rfind can match only at the start, so this is a prefix test on the
        // status line.
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
        EXPECT_NE(answer.find(std::string("\"error\":\"") + c.code + "\""), std::string::npos) << answer;
        // The body was left unread, so on a connection kept open its bytes could be taken for the
        // next request.
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
        // One second is well below the five-second receive timeout in exchange, so a server that
        // waited for the missing bytes fails here even if it answers later.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "the server waited for the body";
        ASSERT_EQ(api.get("/healthz").status, 200);
    }
}

TEST_F(BadInput, AClientThatStopsHalfwayIsDroppedWhileOthersAreServed) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(server.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Announces 100 bytes of body and sends only the first 12, leaving the server in the middle of
    // a read.
    std::string half = "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"custom_id\"";
    ASSERT_EQ(::send(s, half.data(), half.size(), 0), ssize_t(half.size()));
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(api.get("/healthz").status, 200) << "others are served meanwhile";
    // Longer than the 8 seconds allowed below, so a server that never lets go is reported as too
    // slow and doesn't block the test for good.
    timeval wait{12, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buf[512];
    ssize_t n = ::recv(s, buf, sizeof buf - 1, 0);   // the close, or a refusal of the request cut short
    auto waited = std::chrono::steady_clock::now() - started;
    ::close(s);
    // Zero means the server closed without a word, which is accepted; if it did answer, the status
    // must be a 4xx.
    if (n > 0) {
        std::string answer(buf, std::size_t(n));
        EXPECT_EQ(answer.rfind("HTTP/1.1 4", 0), 0u) << answer;
    }
    EXPECT_LT(waited, 8s) << "the slow client held its connection past the read timeout";
    // The lower bound catches a server that drops a client at its first pause instead of giving it
    // time to go on.
    EXPECT_GT(waited, 3s);
}

// A raw request from one loopback address (127.0.0.x), so that addresses can be told apart.
int statusFrom(const std::string& source, int port, const std::string& ticket) {
    RawClient client(port, false, source);
    // 0 stands for no usable answer and can't be mistaken for an HTTP status.
    if (!client.ok()) return 0;
    std::string request = "GET /v1/leaderboards/Leaderboard HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
    if (!ticket.empty()) request += "Authorization: Bearer " + ticket + "\r\n";
    client.send(request + "\r\n");
    std::string answer = client.answer();
    // The status starts after the nine characters of "HTTP/1.1 ", and more than 12 characters
    // means its three digits have arrived. From "HTTP/1.1 429 ..." atoi reads 429 and stops at the
    // space.
    return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0;
}

TEST(RateLimits, AnAddressOrATicketOverItsRateGets429WithRetryAfterAndThenIsServedAgain) {
    TempDir dir;
    ServerProcess server({"--db", dir.file("board.db"), "--rate-limit", "5"});
    ASSERT_NE(server.port(), 0) << server.output();
    ApiClient api(server.port());

    // One address: the first five in a second pass, then 429.
    std::vector<Reply> replies;
    // The replies are collected first and checked afterwards, so that the checks don't slow the
    // burst down.
    for (int i = 0; i < 30; ++i) replies.push_back(api.get("/healthz"));
    EXPECT_EQ(replies[0].status, 200);
    int limited = 0;
    for (const auto& r : replies) {
        if (r.status != 429) continue;
        ++limited;
        EXPECT_EQ(r.code(), "rate_limited");
        // atoi gives 0 for a missing or non-numeric header, so this one check covers those cases
        // too.
        EXPECT_GE(std::atoi(r.retryAfter.c_str()), 1) << "Retry-After: " << r.retryAfter;
    }
    // With a rate of 5 a second, up to 20 of the 30 may still be served, which leaves room for a
    // slow machine that spreads the burst over a few seconds.
    EXPECT_GE(limited, 10);
    std::this_thread::sleep_for(1100ms);
    EXPECT_EQ(api.get("/healthz").status, 200) << "served again after the wait";

    // One ticket from addresses each within their own rate: the ticket's rate holds it.
    std::this_thread::sleep_for(1100ms);
    std::string ticket = api.login("device");
    ASSERT_FALSE(ticket.empty());
    std::vector<int> statuses;
    for (int i = 0; i < 20; ++i)   // four from each address: within its rate
        statuses.push_back(statusFrom("127.0.0." + std::to_string(2 + i % 5), server.port(), ticket));
    EXPECT_EQ(statuses.front(), 200);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 429), statuses.end()) << "the ticket was never held";
    // The 401 proves that the request got past the rate check and was refused only for its missing
    // ticket.
    EXPECT_EQ(statusFrom("127.0.0.9", server.port(), ""), 401) << "a fresh address without the ticket is not held";
    EXPECT_EQ(server.stop().status, 0);
}

TEST(Tickets, AnExpiredTicketIsRefusedAndANewLoginBringsAWorkingOne) {
    TempDir dir;
    ServerProcess server({"--db", dir.file("board.db"), "--rate-limit", "0", "--ticket-lifetime", "1"});
    ASSERT_NE(server.port(), 0) << server.output();
    ApiClient api(server.port());
    std::string ticket = api.login("device");
    EXPECT_EQ(api.top(ticket).status, 200);
    // Just past the one-second lifetime given to the server; the first read above has to fall
    // inside it.
    std::this_thread::sleep_for(1200ms);
    Reply expired = api.top(ticket);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.code(), "unauthorized");
    std::string fresh = api.login("device");
    EXPECT_EQ(api.top(fresh).status, 200);
    // The new login for the same device must not bring the old ticket back to life.
    EXPECT_EQ(api.top(ticket).status, 401);
    EXPECT_EQ(server.stop().status, 0);
}

}  // namespace
}  // namespace rollway::test
