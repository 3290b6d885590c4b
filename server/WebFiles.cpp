/*
 * Reads a folder's regular files into memory at construction and serves them over HTTP from there.
 * Each file is stored with its type, its ETag and, where that saves space, a gzipped copy; the
 * handlers set up by install look the name up and let answer choose what to send. They capture
 * this object by pointer, so it must stay in place for as long as the server may call them. The
 * map does not change after construction, which lets requests read it without a lock.
 */
#include "WebFiles.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace rollway::server {
namespace {

// What httplib compresses itself when the browser accepts it.
bool textual(const std::string& type) { return type.rfind("text/", 0) == 0; }

// An empty result means failure, which answer treats like having no compressed copy. Adding 16 to
// the window bits of 15 makes zlib write a gzip header and trailer instead of its own.
std::string gzip(const std::string& data) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    // deflateBound sized the output for a single pass, so any result but Z_STREAM_END counts as
    // failure.
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

std::string etagOf(const std::string& body) {
    std::ostringstream tag;
    // The quotes belong to the ETag itself. std::hex stays in force for the size too: a 255-byte
    // body ends in "-ff".
    tag << '"' << std::hex << std::hash<std::string>{}(body) << '-' << body.size() << '"';
    return tag.str();
}

bool acceptsGzip(const httplib::Request& req) {
    return req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
}

}  // namespace

std::string WebFiles::typeOf(const std::string& name) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},         {".data", "application/octet-stream"},
        {".png", "image/png"},                 {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
    };
    // The length test keeps the subtraction from wrapping on names shorter than the ending. Since
    // the whole tail must match, "a.json" is not taken for ".js".
    for (const auto& [ending, type] : types)
        if (name.size() >= std::strlen(ending) && name.compare(name.size() - std::strlen(ending), std::string::npos, ending) == 0)
            return type;
    return "application/octet-stream";
}

WebFiles::WebFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dir / "index.html", ec))
        throw std::runtime_error("--web " + dir.string() + ": no index.html there (scripts/web builds the page into build-web/play)");
    // If the folder cannot be opened, the iterator equals the end, the loop is skipped and the
    // check of ec after it reports why.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        if (!in.good() && !in.eof()) throw std::runtime_error("--web " + dir.string() + ": cannot read " + name);
        File f;
        f.type = typeOf(name);
        f.body = body.str();
        f.etag = etagOf(f.body);
        if (!textual(f.type)) {
            f.gzipped = gzip(f.body);
            if (f.gzipped.size() >= f.body.size()) f.gzipped.clear();
        }
        files_.emplace(std::move(name), std::move(f));
    }
    if (ec) throw std::runtime_error("--web " + dir.string() + ": " + ec.message());
}

void WebFiles::answer(const File& file, const httplib::Request& req, httplib::Response& res) const {
    // These headers are set before the ETag comparison so that a 304 carries them as well.
    res.set_header("Cache-Control", "no-cache");
    res.set_header("ETag", file.etag);
    res.set_header("Vary", "Accept-Encoding");
    if (req.get_header_value("If-None-Match") == file.etag) {
        res.status = 304;
        return;
    }
    if (!file.gzipped.empty() && acceptsGzip(req)) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(file.gzipped, file.type);
    } else {
        res.set_content(file.body, file.type);
    }
}

void WebFiles::install(httplib::Server& http) const {
    http.Get("/play", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/play/", 301); });
    // The group admits no slash, so /play/a/b does not match this route; /play/ gives an empty
    // name.
    http.Get(R"(/play/([^/]*))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        if (name.empty()) name = "index.html";
        auto it = files_.find(name);
        if (it == files_.end()) {
            res.status = 404;
            res.set_content("no such file in the game's page\n", "text/plain; charset=utf-8");
            return;
        }
        answer(it->second, req, res);
    });
}

}  // namespace rollway::server
