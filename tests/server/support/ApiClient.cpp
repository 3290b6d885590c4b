/*
 * Talks to a server on the loopback address over HTTP and turns each outcome into a plain Reply
 * that a test can inspect. The named calls build a path and a JSON body and go through get, post
 * or put, which add the ticket as a bearer header. Those end in send, which makes the request on a
 * fresh client, and answer, which copies the result. Only the port is kept between calls, so a
 * ticket from login has to be handed to the later ones.
 */
#include "server/support/ApiClient.h"

#include <httplib.h>

namespace rollway::test {
namespace {

Reply answer(const httplib::Result& r) {
    Reply reply;
    // Without a response, as after a refused connection or a read timeout, status stays 0.
    if (!r) return reply;
    reply.status = r->status;
    reply.text = r->body;
    reply.contentType = r->get_header_value("Content-Type");
    reply.retryAfter = r->get_header_value("Retry-After");
    // With exceptions off, a body that is not JSON, an empty one included, parses to a discarded
    // value, which the next line replaces by null. The raw bytes stay in text.
    reply.body = nlohmann::json::parse(r->body, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    return reply;
}

httplib::Headers bearer(const std::string& ticket) {
    if (ticket.empty()) return {};
    return {{"Authorization", "Bearer " + ticket}};
}

}  // namespace

Reply ApiClient::send(const std::string& method, const std::string& path, const std::string& body,
                      const Headers& headers) const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(10, 0);
    // A multimap, so a header name given twice goes out twice.
    httplib::Headers h(headers.begin(), headers.end());
    if (method == "GET") return answer(client.Get(path, h));
    if (method == "POST") return answer(client.Post(path, h, body, "application/json"));
    if (method == "PUT") return answer(client.Put(path, h, body, "application/json"));
    if (method == "DELETE") return answer(client.Delete(path, h, body, "application/json"));
    // Another method sends nothing and looks like a request without an answer: status 0.
    return {};
}

Reply ApiClient::get(const std::string& path, const std::string& ticket) const {
    auto h = bearer(ticket);
    return send("GET", path, "", Headers(h.begin(), h.end()));
}

Reply ApiClient::post(const std::string& path, const std::string& body, const std::string& ticket) const {
    auto h = bearer(ticket);
    return send("POST", path, body, Headers(h.begin(), h.end()));
}

Reply ApiClient::put(const std::string& path, const std::string& body, const std::string& ticket) const {
    auto h = bearer(ticket);
    return send("PUT", path, body, Headers(h.begin(), h.end()));
}

std::string ApiClient::login(const std::string& customId) const {
    Reply r = post("/v1/login", nlohmann::json{{"custom_id", customId}, {"create", true}}.dump());
    return r.status == 200 ? r.body["ticket"].get<std::string>() : "";
}

Reply ApiClient::rename(const std::string& ticket, const std::string& name) const {
    return put("/v1/me/display-name", nlohmann::json{{"display_name", name}}.dump(), ticket);
}

Reply ApiClient::startRun(const std::string& ticket, const std::string& environment) const {
    return post("/v1/me/runs", environment.empty() ? "" : nlohmann::json{{"environment", environment}}.dump(), ticket);
}

Reply ApiClient::postRun(const std::string& ticket, long long runId, long long value) const {
    // The innermost braces make an object and the pair around it an array, so a value of 5 is
    // posted as "statistics": [{"name": "Leaderboard", "value": 5}].
    return post("/v1/me/statistics",
                nlohmann::json{{"run_id", runId}, {"statistics", {{{"name", "Leaderboard"}, {"value", value}}}}}.dump(),
                ticket);
}

Reply ApiClient::postScore(const std::string& ticket, long long value) const {
    Reply run = startRun(ticket);
    // A refused start is returned as it is, so a status other than 200 can come from either of the
    // two requests.
    if (run.status != 200) return run;
    return postRun(ticket, run.body["run_id"].get<long long>(), value);
}

Reply ApiClient::top(const std::string& ticket, int start, int max) const {
    return get("/v1/leaderboards/Leaderboard?start=" + std::to_string(start) + "&max=" + std::to_string(max), ticket);
}

std::vector<std::pair<std::string, long long>> rows(const Reply& board) {
    std::vector<std::pair<std::string, long long>> out;
    if (!board.body.is_object() || !board.body["entries"].is_array()) return out;
    // A display name that is not a string, such as null, becomes an empty one and the row is kept,
    // so positions still match the board.
    for (const auto& e : board.body["entries"])
        out.emplace_back(e["display_name"].is_string() ? e["display_name"].get<std::string>() : "",
                         e["value"].get<long long>());
    return out;
}

}  // namespace rollway::test
