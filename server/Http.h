#pragma once
// A request as the handlers see it and the answer they fill in: the server's own types, so
// that no handler sees the HTTP library. The front fills a Request from a request it has
// read and checked (headers, the decoded path and query, the body, the peer's address) and
// writes the Response back; handlers only read the one and set the other.

#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rollway::server {

// Header names compare without regard to case, as HTTP has them.
struct Caseless {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HeaderMap = std::multimap<std::string, std::string, Caseless>;

struct Request {
    std::string method;        // "GET", "POST", ...
    std::string target;        // as sent: the path and the query
    std::string path;          // percent-decoded, without the query
    HeaderMap headers;
    std::multimap<std::string, std::string> params;   // the query, decoded ('+' is a space)
    std::string body;
    std::string remote_addr;   // the peer's address, e.g. "127.0.0.1"
    std::smatch matches;       // the route's captures over `path`

    bool has_header(const std::string& name) const { return headers.count(name) > 0; }
    // The first value of the header, empty when it is absent.
    const std::string& get_header_value(const std::string& name) const;
    bool has_param(const std::string& name) const { return params.count(name) > 0; }
    // The first value of the query parameter, empty when it is absent.
    std::string get_param_value(const std::string& name) const;

    // Splits `target` into path and params. False when the path is not a path ("/...").
    bool setTarget(std::string_view target);
};

struct Response {
    int status = 200;
    HeaderMap headers;
    std::string body;

    void set_header(const std::string& name, const std::string& value);
    bool has_header(const std::string& name) const { return headers.count(name) > 0; }
    const std::string& get_header_value(const std::string& name) const;
    void set_content(std::string content, const std::string& type);
    void set_redirect(const std::string& location, int status = 302);
};

// %XX decoded to its byte (a malformed escape stays as written); '+' to a space when asked.
std::string decodeUrl(std::string_view text, bool plusIsSpace);
// Every byte but letters and digits as %XX, for a query value in a link.
std::string encodeUrl(std::string_view text);

}  // namespace rollway::server
