/*
 * Talks to the leaderboard server with one blocking HTTP exchange per call. The public calls build
 * a path and a JSON body, request() sends them and either returns a 2xx reply holding a JSON
 * object or throws BackendError, and the calls pick their results out of that object. login() has
 * to come first, as it stores the ticket that the account, statistic and board requests send as
 * their bearer. That ticket is guarded by mutex_, while settings_ stays as the constructor left
 * it.
 */
#include "platform/backend/HttpBackend.h"

#include <cstdio>
#include <regex>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace rollway {

using json = nlohmann::json;

namespace {

// Escapes byte by byte, so UTF-8 needs no decoding: "Zoë 1" becomes "Zo%C3%AB%201". An & or = in a
// name is escaped too and cannot end the parameter early.
std::string queryValue(const std::string& value) {
    std::string out;
    // Unsigned, because a negative char would widen to a negative int and print as eight hex
    // digits instead of two.
    for (unsigned char c : value) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The first match wins, and for the first two tests either the code or the status is enough: a 409
// carrying "invalid_name" is still nameTaken. A 503 is reported like a failed connection.
BackendError::Kind kindOf(int status, const std::string& code) {
    if (code == "not_found" || status == 404) return BackendError::Kind::notFound;
    if (code == "name_taken" || status == 409) return BackendError::Kind::nameTaken;
    if (code == "invalid_name") return BackendError::Kind::invalidName;
    if (status == 503) return BackendError::Kind::unreachable;
    return BackendError::Kind::other;
}

}  // namespace

struct HttpBackend::Reply {
    int status = 0;
    json body;
};

bool HttpBackend::validUrl(const std::string& url, std::string& why) {
    static const std::regex form(R"(^https?://[A-Za-z0-9.-]+(:[0-9]{1,5})?/?$)");
    if (std::regex_match(url, form)) return true;
    why = "'" + url + "' is not a server address like http://host:port or https://host";
    return false;
}

HttpBackend::HttpBackend(Settings settings) : settings_(std::move(settings)) {
    while (!settings_.baseUrl.empty() && settings_.baseUrl.back() == '/') settings_.baseUrl.pop_back();
}

std::string HttpBackend::describe() const { return "rollway-server at " + settings_.baseUrl; }

// Returns a copy made under the lock, so a login on another thread cannot change the text while a
// header is built from it. Do not call it with mutex_ held, which would deadlock.
std::string HttpBackend::ticket() const {
    std::lock_guard lock(mutex_);
    return ticket_;
}

HttpBackend::Reply HttpBackend::request(const char* method, const std::string& path, const std::string& body,
                                        bool withTicket) const {
    httplib::Client client(settings_.baseUrl);
    client.set_connection_timeout(settings_.connectTimeout);
    client.set_read_timeout(settings_.readTimeout);
    client.set_write_timeout(settings_.readTimeout);
    client.enable_server_certificate_verification(true);
    if (!settings_.caFile.empty()) client.set_ca_cert_path(settings_.caFile);
    httplib::Headers headers;
    if (withTicket) headers.emplace("Authorization", "Bearer " + ticket());

    // Any method other than GET or PUT goes out as a POST, and a GET drops the body.
    httplib::Result result = std::string(method) == "GET"  ? client.Get(path, headers)
                             : std::string(method) == "PUT" ? client.Put(path, headers, body, "application/json")
                                                            : client.Post(path, headers, body, "application/json");
    // A false result means that no HTTP reply came; an error status still counts as a result and
    // is handled below.
    if (!result)
        throw BackendError{BackendError::Kind::unreachable, "The leaderboard server " + settings_.baseUrl +
                                                                " cannot be reached (" +
                                                                httplib::to_string(result.error()) + ")."};
    Reply reply;
    reply.status = result->status;
    // With exceptions off, a body that does not parse becomes a discarded value. An HTML page sent
    // with a 502 therefore yields no code or message, and the report falls back to the status
    // number with kind other.
    reply.body = json::parse(result->body, nullptr, false);
    if (reply.status >= 200 && reply.status < 300) {
        if (reply.body.is_discarded() || !reply.body.is_object())
            throw BackendError{BackendError::Kind::other, "The leaderboard server sent an answer that is not JSON."};
        return reply;
    }
    std::string code, message;
    if (reply.body.is_object()) {
        code = reply.body.value("error", std::string());
        message = reply.body.value("message", std::string());
    }
    if (message.empty()) message = "The leaderboard server answered with status " + std::to_string(reply.status) + ".";
    throw BackendError{kindOf(reply.status, code), message};
}

BackendLogin HttpBackend::login(const std::string& customId) {
    Reply reply = request("POST", "/v1/login", json{{"custom_id", customId}, {"create", true}}.dump(), false);
    try {
        {
            // The lock covers just the store; the exchange above runs without it. at() and get()
            // throw before the assignment, so a bad answer leaves the previous ticket in place.
            std::lock_guard lock(mutex_);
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

// The reply's content is dropped: the outcome is whether request() throws, with a 404 arriving as
// notFound.
void HttpBackend::findAccount(const std::string& displayName) {
    request("GET", "/v1/accounts?display_name=" + queryValue(displayName), "", true);
}

void HttpBackend::setDisplayName(const std::string& displayName) {
    request("PUT", "/v1/me/display-name", json{{"display_name", displayName}}.dump(), true);
}

void HttpBackend::postStatistic(std::int32_t value) {
    request("POST", "/v1/me/statistics", json{{"statistics", json::array({json{{"name", "Leaderboard"}, {"value", value}}})}}.dump(),
            true);
}

namespace {

// A row without a string display_name gets an empty name, but a missing position or value rejects
// the whole board, not just that row.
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

std::vector<BackendEntry> HttpBackend::readBoard(std::int64_t start, int count) {
    Reply reply = request("GET", "/v1/leaderboards/Leaderboard?start=" + std::to_string(start) +
                                     "&max=" + std::to_string(count), "", true);
    return entriesOf(reply.body);
}

BackendRank HttpBackend::readAroundMe() {
    Reply reply = request("GET", "/v1/leaderboards/Leaderboard/around-me?max=1", "", true);
    BackendRank rank;
    // A null or absent position leaves the rank without one, and then no entry can supply a value.
    // The entries list is needed even so, because entriesOf() throws without it.
    const json& position = reply.body.value("position", json(nullptr));
    if (position.is_number_integer()) rank.position = position.get<std::int64_t>();
    for (const BackendEntry& entry : entriesOf(reply.body))
        if (rank.position && entry.position == *rank.position) rank.value = entry.value;
    return rank;
}

std::function<bool()> HttpBackend::healthProbe() {
    // The probe works on its own copy of the settings, so it can outlive this object or run on
    // another thread without touching it.
    Settings settings = settings_;
    return [settings] {
        httplib::Client client(settings.baseUrl);
        client.set_connection_timeout(std::chrono::milliseconds(1500));
        client.set_read_timeout(std::chrono::milliseconds(1500));
        client.enable_server_certificate_verification(true);
        if (!settings.caFile.empty()) client.set_ca_cert_path(settings.caFile);
        httplib::Result result = client.Get("/healthz");
        return result && result->status == 200;
    };
}

}  // namespace rollway
