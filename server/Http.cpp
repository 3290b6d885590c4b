/*
 * Takes a request target apart into a decoded path and query parameters, and gives requests and
 * responses their header access. setTarget cuts the raw text at its separators first and decodes
 * each piece afterwards, so an escaped separator stays part of its name or value.
 */
#include "Http.h"

#include <algorithm>
#include <cctype>

namespace rollway::server {
namespace {

// Header lookups return a reference; on a miss they hand out this object, which outlives the call.
const std::string none;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool Caseless::operator()(const std::string& a, const std::string& b) const {
    // The casts keep bytes above 127 from reaching tolower as negative values, which is undefined.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::string decodeUrl(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A broken escape such as "%4" or "%zz" is no error: its percent sign is copied as it
        // stands. "%2F" gives 2 * 16 + 15 = 47, a slash.
        if (c == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

std::string encodeUrl(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c)) out += char(c);
        else {
            // A space, 32, becomes "%20": 32 >> 4 is 2 and 32 & 15 is 0.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

const std::string& Request::get_header_value(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? none : it->second;
}

std::string Request::get_param_value(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

// From "/a%20b?x=1+2&y" the path is "/a b", x is "1 2" and y is empty; a plus in the path stays a
// plus. Without a leading slash the result is false and only `target` has been set.
bool Request::setTarget(std::string_view text) {
    target = std::string(text);
    if (text.empty() || text.front() != '/') return false;
    std::size_t question = text.find('?');
    path = decodeUrl(text.substr(0, question), false);
    params.clear();
    if (question == std::string_view::npos) return true;
    std::string_view query = text.substr(question + 1);
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            params.emplace(decodeUrl(pair.substr(0, eq), true),
                           eq == std::string_view::npos ? std::string() : decodeUrl(pair.substr(eq + 1), true));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return true;
}

void Response::set_header(const std::string& name, const std::string& value) {
    // emplace doesn't overwrite an entry, so the old value has to go first.
    headers.erase(name);
    headers.emplace(name, value);
}

const std::string& Response::get_header_value(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? none : it->second;
}

void Response::set_content(std::string content, const std::string& type) {
    body = std::move(content);
    set_header("Content-Type", type);
}

void Response::set_redirect(const std::string& location, int code) {
    status = code;
    set_header("Location", location);
}

}  // namespace rollway::server
