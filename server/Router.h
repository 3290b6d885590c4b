#pragma once
// The server's routes: a method and a pattern of the path per handler, tried in the order
// they were added, and the hooks around them (before the body is read, on a status with no
// body, on a handler's exception). The front asks `findRoute` once a request's head is read
// and runs the route's handler on the store's worker pool unless the route is marked
// `Touches::nothing` (files kept in memory), which the front answers itself.

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Http.h"

namespace rollway::server {

enum class Touches { store, nothing };

class Router {
public:
    using Handler = std::function<void(const Request&, Response&)>;
    // Runs before the body is read; true when it answered (the body is then never read).
    using Gate = std::function<bool(const Request&, Response&)>;
    // Fills the body of an answer that has a status and no body yet.
    using ErrorBody = std::function<void(const Request&, Response&)>;
    using ExceptionHandler = std::function<void(const Request&, Response&, std::exception_ptr)>;

    void Get(const std::string& pattern, Handler handler, Touches touches = Touches::store);
    void Post(const std::string& pattern, Handler handler, Touches touches = Touches::store);
    void Put(const std::string& pattern, Handler handler, Touches touches = Touches::store);

    void set_pre_routing_handler(Gate gate) { gate_ = std::move(gate); }
    void set_error_handler(ErrorBody errorBody) { errorBody_ = std::move(errorBody); }
    void set_exception_handler(ExceptionHandler handler) { onException_ = std::move(handler); }
    void set_default_headers(HeaderMap headers) { defaults_ = std::move(headers); }

    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
        Touches touches;
    };
    // The route for the request's method and path, its captures set in req.matches; none: 404.
    const Route* findRoute(Request& req) const;

    // The gate before the body; true when it answered.
    bool gate(const Request& req, Response& res) const { return gate_ && gate_(req, res); }
    // Runs the route's handler (an exception becomes the exception handler's answer), then
    // finish().
    void run(const Route& route, const Request& req, Response& res) const;
    // An answer about to be sent: the default headers, and a body for a bare status.
    void finish(const Request& req, Response& res) const;

private:
    void add(const char* method, const std::string& pattern, Handler handler, Touches touches);

    std::vector<Route> routes_;
    Gate gate_;
    ErrorBody errorBody_;
    ExceptionHandler onException_;
    HeaderMap defaults_;
};

}  // namespace rollway::server
