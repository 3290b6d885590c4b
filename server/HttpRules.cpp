#include "HttpRules.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace rollway::server::wire {
namespace {

using error = boost::beast::http::error;

std::string_view plain(boost::beast::string_view text) { return {text.data(), text.size()}; }

bool digitsOnly(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void limit(Parser& parser) {
    parser.header_limit(std::uint32_t(maxHeadBytes));
    parser.body_limit(maxBodyBytes);
}

std::optional<int> refusalFor(const boost::system::error_code& ec, const Parser& parser) {
    // The parser keeps what it read before the fault: the request line once it is whole,
    // the header lines before the faulty one.
    const auto& read = parser.get();
    if (ec == error::header_limit || ec == error::buffer_overflow)
        return read.target().empty() || read.target().size() > maxTargetBytes ? 414 : 431;
    if (ec == error::body_limit) return 413;
    if (ec == error::bad_content_length) return read.count(http::field::content_length) > 0 ? 400 : 411;
    // Any other fault of the parser's is a request that is not HTTP; the end of the stream
    // or a cut message is a client gone, with no one to answer.
    static const boost::system::error_code parserFault = error::bad_method;
    if (ec.category() == parserFault.category() && ec != error::end_of_stream && ec != error::partial_message)
        return 400;
    return std::nullopt;
}

std::optional<int> refuseHead(const Head& head) {
    if (std::size_t(std::distance(head.begin(), head.end())) > maxHeaderLines) return 431;
    if (head.target().size() > maxTargetBytes) return 414;
    if (head.count(http::field::host) != 1) return 400;
    if (head.count(http::field::transfer_encoding) > 0) return 411;
    std::size_t lengths = head.count(http::field::content_length);
    if (lengths > 1) return 400;
    if (lengths == 1 && !digitsOnly(plain(head[http::field::content_length]))) return 400;
    bool carriesBody = head.method() == http::verb::post || head.method() == http::verb::put ||
                       head.method() == http::verb::patch;
    if (carriesBody && lengths == 0) return 411;
    return std::nullopt;
}

bool requestFrom(const Head& head, const std::string& remoteAddress, Request& out) {
    out.method = std::string(head.method_string());
    for (const auto& field : head) out.headers.emplace(std::string(field.name_string()), std::string(field.value()));
    out.remote_addr = remoteAddress;
    return out.setTarget(plain(head.target()));
}

Answer answerFrom(Response&& res, unsigned version, bool keepAlive) {
    Answer answer{http::status(unsigned(res.status)), version};
    for (auto& [name, value] : res.headers) answer.insert(name, value);
    answer.body() = std::move(res.body);
    answer.keep_alive(keepAlive);
    answer.prepare_payload();
    return answer;
}

}  // namespace rollway::server::wire
