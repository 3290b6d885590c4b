/*
 * Turns each backend operation into one HTTP exchange and its JSON answer into a result or a
 * BackendError. The operations build a method, path and body and pass them to request(), which
 * adds the ticket, calls the transport and lets only a 2xx answer with a JSON object through.
 * login() has to come first for later requests to carry a ticket. The ticket and the current run
 * id are shared between calls under one mutex, which is held only to read or change them and not
 * during an exchange.
 */
#include "platform/backend/ServerApi.h"

#include <regex>

#include <nlohmann/json.hpp>

#include "platform/core/QueryValue.h"

namespace rollway {

using json = nlohmann::json;

namespace {

// The order of the tests decides when code and status disagree: a 409 with invalid_name is
// nameTaken, while a 400 with invalid_name is invalidName.
BackendError::Kind kindOf(int status, const std::string& code) {
    if (code == "not_found" || status == 404) return BackendError::Kind::notFound;
    if (code == "name_taken" || status == 409) return BackendError::Kind::nameTaken;
    if (code == "invalid_name") return BackendError::Kind::invalidName;
    if (status == 503) return BackendError::Kind::unreachable;
    return BackendError::Kind::other;
}

// A row needs a position and a value, and one row without them rejects the whole board. A missing
// or null display_name is allowed and gives an empty name.
std::vector<BackendEntry> entriesOf(const json& body) {
    std::vector<BackendEntry> rows;
    try {
        for (const json& e : body.at("entries")) {
            const json& name = e.value("display_name", json(nullptr));
            rows.push_back({e.at("position").get<std::int64_t>(), name.is_string() ? name.get<std::string>() : "",
                            e.at("value").get<std::int32_t>()});
        }
    } catch (const json::exception&) {
        throw BackendError{BackendError::Kind::other, "The leaderboard server sent a board that cannot be read."};
    }
    return rows;
}

}  // namespace

// The host may hold only letters, digits, dots and hyphens, so a bracketed IPv6 address or a user
// name is refused. One trailing slash is accepted.
bool validServerUrl(const std::string& url, std::string& why) {
    static const std::regex form(R"(^https?://[A-Za-z0-9.-]+(:([0-9]{1,5}))?/?$)");
    std::smatch m;
    if (!std::regex_match(url, m, form)) {
        why = "'" + url + "' is not a server address like http://host:port or https://host";
        return false;
    }
    if (m[2].matched && (std::stoi(m[2].str()) < 1 || std::stoi(m[2].str()) > 65535)) {
        why = "'" + url + "' names port " + m[2].str() + "; a port is from 1 to 65535";
        return false;
    }
    return true;
}

struct ServerApiService::Reply {
    int status = 0;
    json body;
};

ServerApiService::ServerApiService(std::unique_ptr<ApiTransport> transport) : transport_(std::move(transport)) {}

ServerApiService::~ServerApiService() = default;

// Returns a copy, so the lock is released before the exchange that uses it begins.
std::string ServerApiService::ticket() const {
    std::lock_guard lock(mutex_);
    return ticket_;
}

ServerApiService::Reply ServerApiService::request(const ApiRequest& request, bool withTicket) const {
    ApiReply raw = transport_->exchange(request, withTicket ? ticket() : std::string());
    Reply reply;
    reply.status = raw.status;
    // With exceptions off, text that is not JSON gives a discarded value, which the checks below
    // can handle for success and error answers alike.
    reply.body = json::parse(raw.body, nullptr, false);
    if (reply.status >= 200 && reply.status < 300) {
        // An empty body does not parse either, so a 2xx without content counts as an error.
        if (reply.body.is_discarded() || !reply.body.is_object())
            throw BackendError{BackendError::Kind::other, "The leaderboard server sent an answer that is not JSON."};
        return reply;
    }
    std::string code, message;
    if (reply.body.is_object()) {
        code = reply.body.value("error", std::string());
        message = reply.body.value("message", std::string());
    }
    // Covers errors that carry no JSON message, such as an HTML page with status 502: that one is
    // reported as kind other with this sentence.
    if (message.empty()) message = "The leaderboard server answered with status " + std::to_string(reply.status) + ".";
    throw BackendError{kindOf(reply.status, code), message};
}

// Goes out without a ticket, since this call is what obtains one. An absent or null profile is not
// an error; an absent ticket is.
BackendLogin ServerApiService::login(const std::string& customId) {
    Reply reply = request({"POST", "/v1/login", json{{"custom_id", customId}, {"create", true}}.dump()}, false);
    try {
        {
            std::lock_guard lock(mutex_);
            // at() and get() throw before the assignment, so an answer without a usable ticket
            // leaves the previous one in place.
            ticket_ = reply.body.at("ticket").get<std::string>();
        }
        BackendLogin login;
        if (auto profile = reply.body.find("profile"); profile != reply.body.end() && profile->is_object()) {
            BackendProfile p;
            const json& name = profile->value("display_name", json(nullptr));
            if (name.is_string()) p.displayName = name.get<std::string>();
            login.profile = p;
        }
        return login;
    } catch (const json::exception&) {
        throw BackendError{BackendError::Kind::other, "The leaderboard server's login answer has no ticket."};
    }
}

std::string ServerApiService::boardPage(const std::string& displayName) const {
    std::string base = transport_->address();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + (displayName.empty() ? "" : "?player=" + queryValue(displayName));
}

// The answer's content is not used: returning means the account was found, and a 404 arrives as a
// notFound error from request().
void ServerApiService::findAccount(const std::string& displayName) {
    request({"GET", "/v1/accounts?display_name=" + queryValue(displayName), ""}, true);
}

void ServerApiService::setDisplayName(const std::string& displayName) {
    request({"PUT", "/v1/me/display-name", json{{"display_name", displayName}}.dump()}, true);
}

void ServerApiService::startRun(const std::string& environment) {
    Reply reply = request({"POST", "/v1/me/runs", json{{"environment", environment}}.dump()}, true);
    const json& id = reply.body.value("run_id", json(nullptr));
    // A missing run_id reads as null and is caught here, before the stored id is touched.
    if (!id.is_number_integer())
        throw BackendError{BackendError::Kind::other, "The leaderboard server's run answer has no run id."};
    std::lock_guard lock(mutex_);
    runId_ = id.get<std::int64_t>();
}

// Posting 1200 while run 7 is held sends one statistic of 1200 with run_id 7; with no run held,
// run_id is left out.
void ServerApiService::postStatistic(std::int32_t value) {
    json statistic{{"name", "Leaderboard"}, {"value", value}};
    json body{{"statistics", json::array({statistic})}};
    {
        // A run id posts once: the reply hands on the one for the run's going on after a revive.
        std::lock_guard lock(mutex_);
        if (runId_) body["run_id"] = *runId_;
        runId_.reset();
    }
    Reply reply = request({"POST", "/v1/me/statistics", body.dump()}, true);
    const json& next = reply.body.value("run_id", json(nullptr));
    // Unlike in startRun, an answer without a run id is fine here: no run is then held until the
    // next one starts.
    if (next.is_number_integer()) {
        std::lock_guard lock(mutex_);
        runId_ = next.get<std::int64_t>();
    }
}

namespace {
// Starts with an ampersand because both callers append it to a path that already has a query.
std::string periodOf(BackendBoard board) { return board == BackendBoard::week ? "&period=week" : ""; }
}  // namespace

std::vector<BackendEntry> ServerApiService::readBoard(std::int64_t start, int count, BackendBoard board) {
    // Start 0, count 10 and the weekly board give ?start=0&max=10&period=week.
    Reply reply = request({"GET", "/v1/leaderboards/Leaderboard?start=" + std::to_string(start) +
                                      "&max=" + std::to_string(count) + periodOf(board), ""}, true);
    return entriesOf(reply.body);
}

BackendRank ServerApiService::readAroundMe(BackendBoard board) {
    Reply reply = request({"GET", "/v1/leaderboards/Leaderboard/around-me?max=1" + periodOf(board), ""}, true);
    BackendRank rank;
    const json& position = reply.body.value("position", json(nullptr));
    // A position that is null or absent leaves the rank unset, and then the loop below takes no
    // value either.
    if (position.is_number_integer()) rank.position = position.get<std::int64_t>();
    // The value comes only from the entry whose position equals the player's own, not simply from
    // the first row.
    for (const BackendEntry& entry : entriesOf(reply.body))
        if (rank.position && entry.position == *rank.position) rank.value = entry.value;
    return rank;
}

}  // namespace rollway
