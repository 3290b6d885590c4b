#pragma once
// The web build's page under /play/ (rollway-server --web DIR), so that one process hosts
// the game and its leaderboard. The files directly in DIR (scripts/web makes index.html,
// game.js, game.wasm and game.data) are read once, at start; a request names one of them or
// is answered 404, so no path reaches outside DIR. Each answer carries its type, an ETag
// (a browser that has the file gets 304) and "Cache-Control: no-cache" (it asks again every
// visit, so a new build is never mixed with an old one). Text is compressed by httplib as
// the browser accepts it; the wasm and the data package are kept gzipped here.

#include <filesystem>
#include <map>
#include <string>

#include <httplib.h>

namespace rollway::server {

class WebFiles {
public:
    // Throws std::runtime_error naming the folder when it has no index.html or a file in it
    // cannot be read.
    explicit WebFiles(const std::filesystem::path& dir);

    // GET /play (moved to /play/), /play/ (index.html) and /play/NAME.
    void install(httplib::Server& http) const;

    // The Content-Type a browser needs for the file's name.
    static std::string typeOf(const std::string& name);
    std::size_t count() const { return files_.size(); }

private:
    struct File {
        std::string type;
        std::string body;
        std::string gzipped;   // empty: httplib compresses it (text), or it would not shrink
        std::string etag;
    };
    void answer(const File& file, const httplib::Request& req, httplib::Response& res) const;

    std::map<std::string, File> files_;
};

}  // namespace rollway::server
