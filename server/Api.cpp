#include "Api.h"

#include <charconv>
#include <iostream>
#include <limits>

#include <nlohmann/json.hpp>

#include "Page.h"

namespace rollway::server {
namespace {

using nlohmann::json;
using namespace rollway::leaderboard;
using Request = server::Request;
using Response = server::Response;

constexpr int maxStatistics = 8;
constexpr std::int64_t maxStart = 1'000'000'000;

void sendJson(Response& res, int status, const json& body) {
    res.status = status;
    // Names are checked UTF-8, but a store filled by other means must not stop an answer.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
    res.set_header("Cache-Control", "no-store");
}

void fail(Response& res, int status, std::string_view code, std::string_view message) {
    sendJson(res, status, json{{"error", code}, {"message", message}});
}

void tooMany(Response& res, int waitSeconds) {
    fail(res, 429, "rate_limited", "too many requests; try again in " + std::to_string(waitSeconds) + " s");
    res.set_header("Retry-After", std::to_string(waitSeconds));
}

// The request body as a JSON object, or a 400 already set.
std::optional<json> jsonObject(const Request& req, Response& res) {
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded()) {
        fail(res, 400, "invalid_json", "the body is not valid JSON");
        return std::nullopt;
    }
    if (!body.is_object()) {
        fail(res, 400, "invalid_request", "the body must be a JSON object");
        return std::nullopt;
    }
    return body;
}

// A whole number from the query, `fallback` when absent; none after a 400.
std::optional<std::int64_t> number(const Request& req, Response& res, const char* name,
                                   std::int64_t fallback, std::int64_t least, std::int64_t most) {
    if (!req.has_param(name)) return fallback;
    std::string text = req.get_param_value(name);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < least || value > most) {
        fail(res, 400, "invalid_request",
             std::string(name) + " must be a whole number from " + std::to_string(least) + " to " + std::to_string(most));
        return std::nullopt;
    }
    return value;
}

json nameOrNull(const std::optional<std::string>& name) { return name ? json(*name) : json(nullptr); }

json entries(const std::vector<Entry>& rows) {
    json out = json::array();
    for (const auto& e : rows) {
        json row{{"position", e.position}, {"display_name", nameOrNull(e.displayName)}, {"value", e.value}};
        if (!e.environment.empty()) row["metadata"] = json{{"environment", e.environment}};
        out.push_back(std::move(row));
    }
    return out;
}

// ?period=: all_time (the default), week or last_week; none after a 400.
std::optional<Period> period(const Request& req, Response& res) {
    if (!req.has_param("period")) return Period::allTime;
    std::string text = req.get_param_value("period");
    if (text == "all_time") return Period::allTime;
    if (text == "week") return Period::week;
    if (text == "last_week") return Period::lastWeek;
    fail(res, 400, "invalid_request", "period must be all_time, week or last_week");
    return std::nullopt;
}

bool knownBoard(const Request& req, Response& res) {
    if (req.matches.size() > 1 && req.matches[1].str() == statisticName) return true;
    fail(res, 404, "not_found", "there is no such leaderboard; the game's is \"Leaderboard\"");
    return false;
}

// The code of a body that the front answered with (a request it could not read or take).
std::string_view codeFor(int status) {
    switch (status) {
        case 400: return "bad_request";
        case 404: return "not_found";
        case 405: return "method_not_allowed";
        case 408: return "timeout";
        case 411: return "length_required";
        case 413: return "body_too_large";
        case 414: return "uri_too_long";
        case 416: return "bad_range";
        case 429: return "rate_limited";
        case 431: return "headers_too_large";
        case 503: return "busy";
        default: return status >= 500 ? "internal" : "bad_request";
    }
}

std::string messageFor(int status) {
    switch (status) {
        case 404: return "there is nothing at this address";
        case 411: return "a body must come with its Content-Length (at most 4 KiB)";
        case 413: return "the body is larger than 4 KiB";
        case 414: return "the address is too long";
        case 431: return "the headers are past 16 KiB or 100 lines";
        case 503: return "the server is busy; try again in a second";
        default: return "the request could not be read (HTTP " + std::to_string(status) + ")";
    }
}

}  // namespace

Api::Api(LeaderboardStore& store, const ApiSettings& settings)
    : board_(store), cache_(board_), tickets_(store, settings.ticketLifetime), byAddress_(settings.rateLimit),
      byAccount_(settings.rateLimit), loginsByAddress_(settings.loginsPerMinute / 60.0, settings.loginsPerMinute),
      loginsInAll_(settings.loginsPerSecond, settings.loginsPerSecond) {
    board_.setPointsPerSecond(settings.pointsPerSecond);
    playLink_ = settings.playLink;
}

void Api::install(Router& http) {
    auto route = [this](void (Api::*handler)(const Request&, Response&)) {
        return [this, handler](const Request& req, Response& res) { (this->*handler)(req, res); };
    };
    http.Post("/v1/login", route(&Api::login));
    http.Get("/v1/accounts", route(&Api::findAccount));
    http.Put("/v1/me/display-name", route(&Api::setDisplayName));
    http.Post("/v1/me/runs", route(&Api::startRun));
    http.Post("/v1/me/statistics", route(&Api::postStatistics));
    http.Get("/v1/leaderboards/([^/]+)", route(&Api::readTop));
    http.Get("/v1/leaderboards/([^/]+)/around-me", route(&Api::readAroundMe));
    http.Get("/healthz", route(&Api::health));
    http.Get("/", route(&Api::page));
    http.Get("/board.json", route(&Api::pageBoard));
    http.Get("/board.js", route(&Api::pageScript));

    http.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    // Before the body is read: an address over its rate costs no more work.
    http.set_pre_routing_handler([this](const Request& req, Response& res) {
        if (int wait = byAddress_.admit(req.remote_addr)) {
            tooMany(res, wait);
            return true;
        }
        return false;
    });
    http.set_error_handler([](const Request&, Response& res) {
        fail(res, res.status, codeFor(res.status), messageFor(res.status));
    });
    http.set_exception_handler([](const Request&, Response& res, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const StoreError& e) {
            std::cerr << "rollway-server: store: " << e.what() << std::endl;
            fail(res, 503, "unavailable", "the leaderboard store is not answering; try again later");
        } catch (const std::exception& e) {
            std::cerr << "rollway-server: " << e.what() << std::endl;
            fail(res, 500, "internal", "the server failed to answer");
        } catch (...) {
            fail(res, 500, "internal", "the server failed to answer");
        }
    });
}

std::optional<AccountId> Api::caller(const Request& req, Response& res) {
    static constexpr std::string_view scheme = "Bearer ";
    const std::string& header = req.get_header_value("Authorization");
    std::optional<AccountId> account;
    // The size must exceed the scheme's, so "Bearer " with nothing after it never reaches the
    // ticket check and ends in the 401 below.
    if (header.size() > scheme.size() && header.compare(0, scheme.size(), scheme) == 0)
        account = tickets_.check(std::string_view(header).substr(scheme.size()));
    if (!account) {
        fail(res, 401, "unauthorized",
             header.empty() ? "log in first: this request needs Authorization: Bearer TICKET"
                            : "the ticket is not valid (unknown, forged or expired); log in again");
        res.set_header("WWW-Authenticate", "Bearer realm=\"rollway\"");
        return std::nullopt;
    }
    // Counted only once the ticket has proved valid, so requests with bad tickets use up no
    // account's rate.
    if (int wait = byAccount_.admit(std::to_string(*account))) {
        tooMany(res, wait);
        return std::nullopt;
    }
    return account;
}

void Api::login(const Request& req, Response& res) {
    // Each new account costs a store write: a flood from one address, or from many, waits.
    int wait = loginsByAddress_.admit(req.remote_addr);
    if (!wait) wait = loginsInAll_.admit("");
    if (wait) {
        tooMany(res, wait);
        return;
    }
    auto body = jsonObject(req, res);
    if (!body) return;
    auto id = body->find("custom_id");
    if (id == body->end() || !id->is_string()) {
        fail(res, 400, "invalid_request", "custom_id must be given as a string");
        return;
    }
    bool create = false;
    if (auto flag = body->find("create"); flag != body->end()) {
        if (!flag->is_boolean()) {
            fail(res, 400, "invalid_request", "create must be true or false");
            return;
        }
        create = flag->get<bool>();
    }
    const auto& customId = id->get_ref<const std::string&>();
    if (!Leaderboard::validCustomId(customId)) {
        fail(res, 400, "invalid_request", "custom_id must be 1 to 128 bytes of UTF-8 text without control characters");
        return;
    }
    auto account = board_.login(customId, create);
    if (!account) {
        fail(res, 404, "not_found", "no account has this custom_id; log in with \"create\": true to make one");
        return;
    }
    auto issued = tickets_.issue(account->id);
    sendJson(res, 200,
             json{{"ticket", issued.ticket},
                  {"expires_in", issued.lifetime.count()},
                  {"profile", {{"display_name", nameOrNull(account->displayName)}}}});
}

void Api::findAccount(const Request& req, Response& res) {
    if (!caller(req, res)) return;
    if (!req.has_param("display_name")) {
        fail(res, 400, "invalid_request", "display_name must be given in the query");
        return;
    }
    std::string name = req.get_param_value("display_name");
    if (NameFault fault = checkDisplayName(name); fault != NameFault::none) {
        fail(res, 400, "invalid_name", describe(fault));
        return;
    }
    auto found = board_.find(name);
    if (!found) {
        fail(res, 404, "not_found", "no account has this display name");
        return;
    }
    // Answers with the name the lookup returned, not with the text that was asked for.
    sendJson(res, 200, json{{"display_name", *found}});
}

void Api::setDisplayName(const Request& req, Response& res) {
    auto account = caller(req, res);
    if (!account) return;
    auto body = jsonObject(req, res);
    if (!body) return;
    auto name = body->find("display_name");
    if (name == body->end() || !name->is_string()) {
        fail(res, 400, "invalid_request", "display_name must be given as a string");
        return;
    }
    const auto& text = name->get_ref<const std::string&>();
    RenameResult result = board_.rename(*account, text);
    switch (result.outcome) {
        case Rename::invalid: fail(res, 400, "invalid_name", describe(result.fault)); return;
        case Rename::taken: fail(res, 409, "name_taken", "another player has this display name"); return;
        case Rename::renamed: break;
    }
    cache_.drop();
    sendJson(res, 200, json{{"display_name", result.name}});
}

void Api::startRun(const Request& req, Response& res) {
    auto account = caller(req, res);
    if (!account) return;
    std::string environment;
    if (!req.body.empty()) {
        auto body = jsonObject(req, res);
        if (!body) return;
        if (auto road = body->find("environment"); road != body->end()) {
            if (!road->is_string() || !plainText(road->get_ref<const std::string&>(), maxEnvironmentBytes)) {
                fail(res, 400, "invalid_request", "environment must be a road's name: text of 1 to 32 bytes");
                return;
            }
            environment = road->get<std::string>();
        }
    }
    sendJson(res, 200, json{{"run_id", board_.startRun(*account, environment)}});
}

void Api::postStatistics(const Request& req, Response& res) {
    auto account = caller(req, res);
    if (!account) return;
    auto body = jsonObject(req, res);
    if (!body) return;
    auto list = body->find("statistics");
    if (list == body->end() || !list->is_array() || list->empty() || list->size() > maxStatistics) {
        fail(res, 400, "invalid_request", "statistics must be a list of 1 to 8 {\"name\", \"value\"} updates");
        return;
    }
    std::optional<std::int32_t> highest;
    for (const auto& update : *list) {
        auto name = update.is_object() ? update.find("name") : update.end();
        auto value = update.is_object() ? update.find("value") : update.end();
        if (!update.is_object() || name == update.end() || value == update.end() || !name->is_string()) {
            fail(res, 400, "invalid_request", "each statistic update needs a string name and a value");
            return;
        }
        if (name->get_ref<const std::string&>() != statisticName) {
            fail(res, 400, "unknown_statistic", "the only statistic is \"Leaderboard\"");
            return;
        }
        bool fits = value->is_number_integer() &&
                    (value->is_number_unsigned() ? value->get<std::uint64_t>() <= std::uint64_t(INT32_MAX)
                                                 : value->get<std::int64_t>() >= INT32_MIN &&
                                                       value->get<std::int64_t>() <= INT32_MAX);
        if (!fits) {
            fail(res, 400, "invalid_request", "a statistic value must be a whole number that fits 32 bits");
            return;
        }
        auto v = std::int32_t(value->get<std::int64_t>());
        highest = highest ? std::max(*highest, v) : v;
    }
    // Zero or less puts a new player on the board and beats nobody: no run needed.
    auto run = body->find("run_id");
    bool withRun = run != body->end();
    if ((withRun && !run->is_number_integer()) || (!withRun && *highest > 0)) {
        fail(res, 400, "invalid_request", "run_id must be given: start each run with POST /v1/me/runs");
        return;
    }
    RunPostResult posted{RunPost::posted, {}, 0};
    if (withRun) posted = board_.postRun(*account, run->get<RunId>(), *highest);
    else posted.best = board_.post(*account, *highest);
    switch (posted.outcome) {
        case RunPost::unknownRun: fail(res, 404, "unknown_run", "this player started no run with this run_id"); return;
        case RunPost::alreadyPosted: fail(res, 409, "run_posted", "this run has posted its best already"); return;
        case RunPost::implausible:
            fail(res, 422, "implausible_score",
                 "no run can score " + std::to_string(*highest) + " in its time so far (at most " +
                     std::to_string(posted.ceiling) + ")");
            return;
        case RunPost::posted: break;
    }
    Best best = posted.best;
    if (best.improved) cache_.drop();
    json answer{{"statistics", json::array({json{{"name", statisticName}, {"value", best.value}}})}};
    if (withRun) answer["run_id"] = posted.next;   // the run going on after a revive
    sendJson(res, 200, answer);
}

void Api::readTop(const Request& req, Response& res) {
    if (!caller(req, res) || !knownBoard(req, res)) return;
    auto start = number(req, res, "start", 0, 0, maxStart);
    if (!start) return;
    auto max = number(req, res, "max", 10, 1, maxRows);
    if (!max) return;
    auto of = period(req, res);
    if (!of) return;
    auto rows = *of == Period::allTime ? cache_.top(*start, int(*max)) : board_.top(*start, int(*max), *of);
    sendJson(res, 200, json{{"entries", entries(rows)}});
}

void Api::readAroundMe(const Request& req, Response& res) {
    auto account = caller(req, res);
    if (!account || !knownBoard(req, res)) return;
    auto max = number(req, res, "max", 5, 1, maxRows);
    if (!max) return;
    auto of = period(req, res);
    if (!of) return;
    AroundMe around = board_.around(*account, int(*max), *of);
    sendJson(res, 200,
             json{{"position", around.position ? json(*around.position) : json(nullptr)},
                  {"entries", entries(around.entries)}});
}

void Api::health(const Request&, Response& res) {
    // "ok" is sent only if ping returns; a StoreError thrown from it becomes the 503 of the
    // exception handler.
    board_.store().ping();
    sendJson(res, 200, json{{"status", "ok"}});
}

// The page's board: ?period=week for this week's, ?player=NAME for that player's rank.
PageView Api::pageView(const Request& req) {
    PageView view;
    view.week = req.get_param_value("period") == "week";
    Period period = view.week ? Period::week : Period::allTime;
    view.top = view.week ? board_.top(0, 10, period) : cache_.top(0, 10);
    view.playLink = playLink_;
    if (req.has_param("player")) {
        view.player = req.get_param_value("player");
        if (auto account = board_.accountNamed(*view.player)) {
            AroundMe around = board_.around(*account, 1, period);
            if (!around.entries.empty()) view.rank = around.entries.front();
        }
    }
    return view;
}

void Api::page(const Request& req, Response& res) {
    res.set_content(leaderboardPage(pageView(req)), "text/html; charset=utf-8");
    res.set_header("Cache-Control", "no-cache");
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; script-src 'self'; connect-src 'self'; style-src 'unsafe-inline'; "
                   "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
    res.set_header("Referrer-Policy", "no-referrer");
}

void Api::pageBoard(const Request& req, Response& res) {
    PageView view = pageView(req);
    json body{{"entries", entries(view.top)}};
    if (view.player)
        body["player"] = view.rank ? json{{"position", view.rank->position}, {"value", view.rank->value}} : json(nullptr);
    sendJson(res, 200, body);
}

void Api::pageScript(const Request&, Response& res) {
    res.set_content(std::string(boardScript()), "text/javascript; charset=utf-8");
    res.set_header("Cache-Control", "no-cache");
}

}  // namespace rollway::server
