// rollway-server's API apart from what carries it: the exchange each request makes (method,
// path, body, the login's ticket as bearer), what each reply is read as, and the reports a
// server's errors and unreadable replies become. A recording transport stands in for the
// network, as cpp-httplib and the browser's fetch do in the game.

#include <gtest/gtest.h>

#include <deque>

#include "platform/backend/ServerApi.h"

namespace rollway::test {
namespace {

using Kind = BackendError::Kind;

// One exchange as the transport saw it, copied so that it can be checked after the call has
// returned. The ticket is held apart from the request because the transport receives it as a
// separate argument.
struct Sent {
    ApiRequest request;
    std::string ticket;
};

// Answers each exchange with the next queued reply and keeps what was sent.
class Recording final : public ApiTransport {
public:
    // The service takes ownership of the transport, so a test has no handle on it afterwards. The
    // references let the test queue replies and read what was sent from outside, and both
    // containers must outlive the transport.
    Recording(std::vector<Sent>& sent, std::deque<ApiReply>& replies) : sent_(sent), replies_(replies) {}
    ApiReply exchange(const ApiRequest& request, const std::string& ticket) override {
        // Recording comes before the check for a reply, so an exchange that fails is still kept.
        sent_.push_back({request, ticket});
        // An empty queue plays the part of a network failure. It also keeps front() from being
        // called on an empty deque, which is undefined.
        if (replies_.empty()) throw BackendError{Kind::unreachable, "no reply queued"};
        ApiReply reply = replies_.front();
        replies_.pop_front();
        return reply;
    }
    // A fixed answer is enough, since the tests only check that the service passes the probe on.
    std::function<bool()> healthProbe() override { return [] { return true; }; }
    std::string address() const override { return "http://test.invalid"; }

private:
    std::vector<Sent>& sent_;
    std::deque<ApiReply>& replies_;
};

struct Api {
    // These two stand before `service` because members are built in order and destroyed in
    // reverse: the transport inside the service refers to both for as long as it lives.
    std::vector<Sent> sent;
    std::deque<ApiReply> replies;
    ServerApiService service{std::make_unique<Recording>(sent, replies)};

    // Queues a good login reply and uses it up at once, so the queue must be empty beforehand.
    // Afterwards sent[0] is the login and a test's own exchanges start at index 1. The ticket goes
    // into the JSON as it is, so it must not contain quotes or backslashes.
    void loggedIn(const std::string& ticket = "T1") {
        replies.push_back({200, R"({"ticket":")" + ticket + R"(","expires_in":3600,"profile":{"display_name":null}})"});
        service.login("device-1");
    }
};

// A run's best goes with its run id; the reply's id (the run going on after a revive) goes
// with the next post, and a run id never goes twice.
TEST(ServerApi, ARunsBestCarriesItsRunIdAndTheNextPostTheOneHandedOn) {
    Api api;
    api.loggedIn();
    // The service remembers the 7 from this reply for the next post.
    api.replies.push_back({200, R"({"run_id":7})"});
    api.service.startRun("city");
    // This post uses up the 7, and its reply hands on 8 for the one after.
    api.replies.push_back({200, R"({"statistics":[{"name":"Leaderboard","value":300}],"run_id":8})"});
    api.service.postStatistic(300);
    // No run id comes back this time, so after the 8 is spent nothing is left for the last post.
    api.replies.push_back({200, R"({"statistics":[{"name":"Leaderboard","value":450}]})"});
    api.service.postStatistic(450);
    api.replies.push_back({200, R"({"statistics":[{"name":"Leaderboard","value":450}]})"});
    api.service.postStatistic(0);
    ASSERT_EQ(api.sent.size(), 5u);
    // Index 0 is the login and 1 the run's start, so the posts are 2 to 4. Bodies are compared as
    // text, so the order of keys and the lack of spaces count too.
    EXPECT_EQ(api.sent[2].request.body, R"({"run_id":7,"statistics":[{"name":"Leaderboard","value":300}]})");
    EXPECT_EQ(api.sent[3].request.body, R"({"run_id":8,"statistics":[{"name":"Leaderboard","value":450}]})");
    EXPECT_EQ(api.sent[4].request.body, R"({"statistics":[{"name":"Leaderboard","value":0}]})");
}

TEST(ServerApi, EachRequestIsOneExchangeCarryingTheLoginsTicket) {
    struct Case {
        const char* what;
        std::function<void(ServerApiService&)> call;
        // The reply needs to be just good enough for the call not to throw. What is made of
        // replies is checked in the next test.
        const char* reply;
        ApiRequest expected;
    };
    // The first name holds a space and an ampersand, which must become %20 and %26; a bare
    // ampersand would end the parameter and look up "Ro ller" instead. The week's requests add a
    // period, and the plain ones send none.
    const Case cases[] = {
        {"name lookup", [](ServerApiService& s) { s.findAccount("Ro ller&1"); }, R"({"display_name":"Ro ller&1"})",
         {"GET", "/v1/accounts?display_name=Ro%20ller%261", ""}},
        {"name update", [](ServerApiService& s) { s.setDisplayName("Roller"); }, R"({"display_name":"Roller"})",
         {"PUT", "/v1/me/display-name", R"({"display_name":"Roller"})"}},
        {"score post", [](ServerApiService& s) { s.postStatistic(1234); }, R"({})",
         {"POST", "/v1/me/statistics", R"({"statistics":[{"name":"Leaderboard","value":1234}]})"}},
        {"board read", [](ServerApiService& s) { s.readBoard(10, 5); }, R"({"entries":[]})",
         {"GET", "/v1/leaderboards/Leaderboard?start=10&max=5", ""}},
        {"rank read", [](ServerApiService& s) { s.readAroundMe(); }, R"({"position":null,"entries":[]})",
         {"GET", "/v1/leaderboards/Leaderboard/around-me?max=1", ""}},
        {"this week's board", [](ServerApiService& s) { s.readBoard(0, 10, BackendBoard::week); }, R"({"entries":[]})",
         {"GET", "/v1/leaderboards/Leaderboard?start=0&max=10&period=week", ""}},
        {"this week's rank", [](ServerApiService& s) { s.readAroundMe(BackendBoard::week); },
         R"({"position":null,"entries":[]})", {"GET", "/v1/leaderboards/Leaderboard/around-me?max=1&period=week", ""}},
        {"a run's start", [](ServerApiService& s) { s.startRun("snow"); }, R"({"run_id":7})",
         {"POST", "/v1/me/runs", R"({"environment":"snow"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh service for each case keeps the indices the same: the login at 0, the call under
        // test at 1.
        Api api;
        api.loggedIn("ticket-7");
        ASSERT_EQ(api.sent.size(), 1u);
        EXPECT_EQ(api.sent[0].request, (ApiRequest{"POST", "/v1/login", R"({"create":true,"custom_id":"device-1"})"}));
        EXPECT_EQ(api.sent[0].ticket, "");   // the login goes without one
        // Queued after the login, which would otherwise take this reply as its own.
        api.replies.push_back({200, c.reply});
        c.call(api.service);
        // Exactly one more exchange than the login. The assertion also guards the index below.
        ASSERT_EQ(api.sent.size(), 2u);
        EXPECT_EQ(api.sent[1].request, c.expected);
        EXPECT_EQ(api.sent[1].ticket, "ticket-7");
    }
}

TEST(ServerApi, RepliesAreReadIntoTheBackendsAnswers) {
    // One service serves the whole test, so each reply is queued just before the call that uses
    // it.
    Api api;
    // This login reply has no expiry time and is still accepted.
    api.replies.push_back({200, R"({"ticket":"T","profile":{"display_name":"Roller"}})"});
    BackendLogin login = api.service.login("device-1");
    ASSERT_TRUE(login.profile);
    EXPECT_EQ(login.profile->displayName, "Roller");

    api.replies.push_back({200, R"({"ticket":"T"})"});
    EXPECT_FALSE(api.service.login("device-1").profile);   // no profile sent: none

    // The null name in the second row must not make the board unreadable; it is read as an empty
    // string.
    api.replies.push_back({200, R"({"entries":[{"position":0,"display_name":"Ace","value":900},
                                               {"position":1,"display_name":null,"value":40}]})"});
    std::vector<BackendEntry> board = api.service.readBoard(0, 10);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].position, 0);
    EXPECT_EQ(board[0].displayName, "Ace");
    EXPECT_EQ(board[0].value, 900);
    EXPECT_EQ(board[1].displayName, "");   // an account without a name
    EXPECT_EQ(board[1].value, 40);

    // The player's score is found in the row, while the position is also given beside the list.
    api.replies.push_back({200, R"({"position":3,"entries":[{"position":3,"display_name":"Me","value":77}]})"});
    BackendRank rank = api.service.readAroundMe();
    EXPECT_EQ(rank.position, 3);
    EXPECT_EQ(rank.value, 77);

    api.replies.push_back({200, R"({"position":null,"entries":[]})"});
    // `rank` still holds 3 and 77 from the reply before, so the checks below show that both are
    // replaced by nothing.
    rank = api.service.readAroundMe();
    EXPECT_FALSE(rank.position);   // before the first post
    EXPECT_FALSE(rank.value);
}

TEST(ServerApi, ServerErrorsAndUnreadableRepliesBecomeReports) {
    struct Case {
        const char* what;
        ApiReply reply;
        Kind kind;
        std::string report;
    };
    // A readable error body supplies the report in the server's own words. Without one, the report
    // is built from the status, and the status alone still gives the kind: an empty 404 is
    // notFound. The list "[1,2]" is valid JSON but not an object, so it gets the same report as a
    // reply that does not parse.
    const Case cases[] = {
        {"unknown name", {404, R"({"error":"not_found","message":"No player has that name."})"}, Kind::notFound,
         "No player has that name."},
        {"a 404 without a code", {404, ""}, Kind::notFound, "The leaderboard server answered with status 404."},
        {"taken name", {409, R"({"error":"name_taken","message":"That name is taken."})"}, Kind::nameTaken,
         "That name is taken."},
        {"refused name", {400, R"({"error":"invalid_name","message":"Names are 3 to 20 letters."})"}, Kind::invalidName,
         "Names are 3 to 20 letters."},
        {"store down", {503, R"({"error":"unavailable","message":"Try again later."})"}, Kind::unreachable,
         "Try again later."},
        {"other failure", {500, "<html>oops</html>"}, Kind::other, "The leaderboard server answered with status 500."},
        {"a 200 that is not JSON", {200, "<html></html>"}, Kind::other,
         "The leaderboard server sent an answer that is not JSON."},
        {"a 200 that is a JSON list", {200, "[1,2]"}, Kind::other,
         "The leaderboard server sent an answer that is not JSON."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Api api;
        api.loggedIn();
        // The login has already used its good reply, so the lookup is the call that meets this
        // one.
        api.replies.push_back(c.reply);
        try {
            api.service.findAccount("Roller");
            // Unlike FAIL, this does not return from the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const BackendError& e) {
            EXPECT_EQ(e.kind, c.kind);
            EXPECT_EQ(e.report, c.report);
        }
    }
}

TEST(ServerApi, AnswersMissingWhatTheyMustHoldAreReported) {
    struct Case {
        const char* what;
        std::function<void(ServerApiService&)> call;
        const char* reply;
        std::string report;
    };
    // In the first case the service already holds a ticket from loggedIn(), and a new login answer
    // without one is an error all the same. A list under another key does not count as an empty
    // board, and one incomplete row fails the whole board instead of being dropped.
    const Case cases[] = {
        {"a login without a ticket", [](ServerApiService& s) { s.login("d"); }, R"({"profile":null})",
         "The leaderboard server's login answer has no ticket."},
        {"a board without entries", [](ServerApiService& s) { s.readBoard(0, 10); }, R"({"rows":[]})",
         "The leaderboard server sent a board that cannot be read."},
        {"a row without a value", [](ServerApiService& s) { s.readBoard(0, 10); },
         R"({"entries":[{"position":0,"display_name":"A"}]})", "The leaderboard server sent a board that cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Api api;
        api.loggedIn();
        api.replies.push_back({200, c.reply});
        try {
            c.call(api.service);
            ADD_FAILURE() << "no error";
        } catch (const BackendError& e) {
            // The server did answer, so the kind is not unreachable.
            EXPECT_EQ(e.kind, Kind::other);
            EXPECT_EQ(e.report, c.report);
        }
    }
}

TEST(ServerApi, TheTransportsFailureAndAddressReachThePlayer) {
    Api api;
    try {
        api.service.login("d");   // nothing queued: the transport reports it cannot reach the server
        ADD_FAILURE() << "no error";
    } catch (const BackendError& e) {
        EXPECT_EQ(e.kind, Kind::unreachable);
        // The service lets the transport's error through with its kind and text unchanged.
        EXPECT_EQ(e.report, "no reply queued");
    }
    // The service puts its own words in front of the address the transport gives.
    EXPECT_EQ(api.service.describe(), "rollway-server at http://test.invalid");
    // The function is checked before it is called, because calling an empty std::function throws.
    ASSERT_TRUE(api.service.healthProbe());
    EXPECT_TRUE(api.service.healthProbe()());
}

}  // namespace
}  // namespace rollway::test
