#pragma once
// What the front accepts from a client, and how a request and an answer cross between
// Beast's messages and the server's own Request and Response. Strict on purpose: the
// request line at most 8 KiB (else 414), the whole head at most 16 KiB and 100 header lines
// (else 431), exactly one Host (else 400), at most one Content-Length of plain digits (two
// are 400, a length past the body limit 413), no Transfer-Encoding and a known length for a
// body (else 411); a line that is not a header (no colon, a space before it) is 400. A
// refused request is answered and its connection closed: its body is never read.
// Only the front (HttpFront.cpp) includes this header.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http.hpp>

#include "Http.h"

namespace rollway::server {

inline constexpr std::size_t maxBodyBytes = 4096;
inline constexpr std::size_t maxTargetBytes = 8192;
inline constexpr std::size_t maxHeadBytes = 16384;
inline constexpr std::size_t maxHeaderLines = 100;

namespace wire {

namespace http = boost::beast::http;
using Parser = http::request_parser<http::string_body>;
using Head = http::request_header<>;
using Answer = http::response<http::string_body>;

// A parser for one request, with the limits above.
void limit(Parser& parser);

// The status that refuses a request whose head `parser` could not read; none when nothing
// can be answered (the client went away, or the deadline closed the connection).
std::optional<int> refusalFor(const boost::system::error_code& error, const Parser& parser);

// The status that refuses a head that was read; none when the request may go on.
std::optional<int> refuseHead(const Head& head);

// The server's Request for a head (no body yet); false when its target is not a path.
bool requestFrom(const Head& head, const std::string& remoteAddress, Request& out);

// The message that carries `res`; it keeps the connection open when `keepAlive`.
Answer answerFrom(Response&& res, unsigned version, bool keepAlive);

}  // namespace wire
}  // namespace rollway::server
