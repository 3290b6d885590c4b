/*
 * Keeps routes in a list, finds the first that fits a request, and runs its handler so that an
 * exception still ends in a finished answer.
 */
#include "Router.h"

namespace rollway::server {

void Router::add(const char* method, const std::string& pattern, Handler handler, Touches touches) {
    routes_.push_back(Route{method, std::regex(pattern), std::move(handler), touches});
}

void Router::Get(const std::string& pattern, Handler handler, Touches touches) {
    add("GET", pattern, std::move(handler), touches);
}

void Router::Post(const std::string& pattern, Handler handler, Touches touches) {
    add("POST", pattern, std::move(handler), touches);
}

void Router::Put(const std::string& pattern, Handler handler, Touches touches) {
    add("PUT", pattern, std::move(handler), touches);
}

// The pattern must match the whole path. The captures point into req.path, so the path must stay
// unchanged while they are used.
const Router::Route* Router::findRoute(Request& req) const {
    for (const auto& route : routes_)
        if (route.method == req.method && std::regex_match(req.path, req.matches, route.pattern)) return &route;
    return nullptr;
}

void Router::run(const Route& route, const Request& req, Response& res) const {
    try {
        route.handler(req, res);
    } catch (...) {
        // Drops whatever the handler had filled in before it threw.
        res = Response{};
        res.status = 500;
        if (onException_) onException_(req, res, std::current_exception());
    }
    finish(req, res);
}

void Router::finish(const Request& req, Response& res) const {
    // Headers set by the handler win over the defaults, which are added before the error body is
    // made.
    for (const auto& [name, value] : defaults_)
        if (!res.has_header(name)) res.headers.emplace(name, value);
    if (res.body.empty() && res.status >= 400 && errorBody_) errorBody_(req, res);
}

}  // namespace rollway::server
