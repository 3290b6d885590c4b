/*
 * Loads a directory of web files into memory once and serves them under /play/. The constructor
 * reads each file, takes or makes its compressed forms and computes its tag; install() registers
 * routes that look names up in that map, and answer() picks the form the browser accepts. Requests
 * never touch the disk, so a changed file shows only after a new WebFiles is built.
 */
#include "WebFiles.h"

#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace rollway::server {
namespace {

// Compresses in a single deflate call, which works because deflateBound gives room for the worst
// case. An empty result means failure, and the file is then served without gzip.
std::string gzip(const std::string& data) {
    z_stream z{};
    // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead of
    // its own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

// The hex format stays on for the size too: a body of 26 bytes ends in "-1a". The quotes are part
// of an ETag.
std::string etagOf(const std::string& body) {
    std::ostringstream tag;
    tag << '"' << std::hex << std::hash<std::string>{}(body) << '-' << body.size() << '"';
    return tag.str();
}

std::string readWhole(const std::filesystem::path& file, const std::filesystem::path& dir) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    if (!in.good() && !in.eof())
        throw std::runtime_error("--web " + dir.string() + ": cannot read " + file.filename().string());
    return body.str();
}

// The name must be longer than the ending, so a file called just ".gz" is not taken for a
// compressed one.
bool endsWith(const std::string& name, std::string_view ending) {
    return name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

std::string trimmed(std::string_view text) {
    std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    std::size_t to = text.find_last_not_of(" \t");
    return std::string(text.substr(from, to + 1 - from));
}

}  // namespace

// `coding` must be lower case, as only the header's names are lowered. For "gzip;q=0, *", gzip is
// refused by its own entry while br is accepted through the star. An empty header accepts nothing.
bool WebFiles::accepts(const std::string& header, const std::string& coding) {
    bool byStar = false;   // "*" stands for every coding not named
    std::string_view rest = header;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        std::size_t semi = item.find(';');
        std::string name = trimmed(item.substr(0, semi));
        for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        double weight = 1.0;
        if (semi != std::string_view::npos) {
            std::string param = trimmed(item.substr(semi + 1));
            if (param.size() > 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=')
                weight = std::strtod(param.c_str() + 2, nullptr);
        }
        // A coding named outright decides at once, whatever a star before or after it says.
        if (name == coding) return weight > 0;
        if (name == "*") byStar = weight > 0;
    }
    return byStar;
}

std::string WebFiles::typeOf(const std::string& name) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},         {".data", "application/octet-stream"},
        {".png", "image/png"},                 {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
    };
    for (const auto& [ending, type] : types)
        if (name.size() >= std::strlen(ending) && name.compare(name.size() - std::strlen(ending), std::string::npos, ending) == 0)
            return type;
    return "application/octet-stream";
}

WebFiles::WebFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dir / "index.html", ec))
        throw std::runtime_error("--web " + dir.string() + ": no index.html there (scripts/web builds the page into build-web/play)");
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        // NAME.gz and NAME.br are NAME compressed: served as NAME, never by their own names.
        bool compressed = endsWith(name, ".gz") || endsWith(name, ".br");
        std::error_code absent;   // a sibling that is not there is no fault
        // Skipped only when the plain file is there too; a lone NAME.gz is served as an ordinary
        // file under its full name.
        if (compressed && std::filesystem::is_regular_file(dir / name.substr(0, name.size() - 3), absent)) continue;
        File f;
        f.type = typeOf(name);
        f.body = readWhole(entry.path(), dir);
        f.etag = etagOf(f.body);
        if (std::filesystem::is_regular_file(dir / (name + ".br"), absent)) f.brotli = readWhole(dir / (name + ".br"), dir);
        if (std::filesystem::is_regular_file(dir / (name + ".gz"), absent)) f.gzipped = readWhole(dir / (name + ".gz"), dir);
        else f.gzipped = gzip(f.body);
        // A compressed form that saves nothing is dropped; answer() reads an empty string as "not
        // available".
        if (f.gzipped.size() >= f.body.size()) f.gzipped.clear();
        if (f.brotli.size() >= f.body.size()) f.brotli.clear();
        files_.emplace(std::move(name), std::move(f));
    }
    // If the directory can't be opened, the loop has no entries and the error surfaces here.
    if (ec) throw std::runtime_error("--web " + dir.string() + ": " + ec.message());
}

// "no-cache" lets a browser keep its copy but makes it ask each time; an unchanged tag then costs
// a 304 without a body. Vary tells caches that the answer depends on the accepted codings. Brotli
// is tried before gzip.
void WebFiles::answer(const File& file, const Request& req, Response& res) const {
    res.set_header("Cache-Control", "no-cache");
    res.set_header("ETag", file.etag);
    res.set_header("Vary", "Accept-Encoding");
    if (req.get_header_value("If-None-Match") == file.etag) {
        res.status = 304;
        return;
    }
    const std::string& accepted = req.get_header_value("Accept-Encoding");
    if (!file.brotli.empty() && accepts(accepted, "br")) {
        res.set_header("Content-Encoding", "br");
        res.set_content(file.brotli, file.type);
    } else if (!file.gzipped.empty() && accepts(accepted, "gzip")) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(file.gzipped, file.type);
    } else {
        res.set_content(file.body, file.type);
    }
}

// The routes hold `this`, so the WebFiles object must outlive the router and stay at its address.
// The redirect adds the slash that makes the page's relative links resolve under /play/.
void WebFiles::install(Router& http) const {
    http.Get("/play", [](const Request&, Response& res) { res.set_redirect("/play/", 301); }, Touches::nothing);
    // The capture excludes slashes, so only names directly in the directory can match; an empty
    // one means the index page.
    http.Get(R"(/play/([^/]*))", [this](const Request& req, Response& res) {
        std::string name = req.matches[1];
        if (name.empty()) name = "index.html";
        auto it = files_.find(name);
        if (it == files_.end()) {
            res.status = 404;
            res.set_content("no such file in the game's page\n", "text/plain; charset=utf-8");
            return;
        }
        answer(it->second, req, res);
    }, Touches::nothing);
}

}  // namespace rollway::server
