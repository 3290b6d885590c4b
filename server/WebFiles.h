#pragma once
// The web build's page under /play/ (rollway-server --web DIR), so that one process hosts
// the game and its leaderboard. The files directly in DIR (scripts/web makes index.html,
// game.js, game.wasm and game.data) are read once, at start; a request names one of them or
// is answered 404, so no path reaches outside DIR. Each answer carries its type, an ETag
// (a browser that has the file gets 304) and "Cache-Control: no-cache" (it asks again every
// visit, so a new build is never mixed with an old one). A browser that accepts Brotli or
// gzip gets the file compressed, with Content-Encoding and "Vary: Accept-Encoding": the
// NAME.br or NAME.gz that lies beside NAME when there is one (made once, when the page is
// built), else gzip made here at start when it shrinks the file. The files are in memory:
// their answers never wait for the store's workers.

#include <filesystem>
#include <map>
#include <string>

#include "Router.h"

namespace rollway::server {

class WebFiles {
public:
    // Throws std::runtime_error naming the folder when it has no index.html or a file in it
    // cannot be read.
    explicit WebFiles(const std::filesystem::path& dir);

    // GET /play (moved to /play/), /play/ (index.html) and /play/NAME.
    void install(Router& http) const;

    // The Content-Type a browser needs for the file's name.
    static std::string typeOf(const std::string& name);
    // Whether an Accept-Encoding header takes `coding` ("br", "gzip"): named, or "*", with a
    // weight above 0.
    static bool accepts(const std::string& acceptEncoding, const std::string& coding);
    std::size_t count() const { return files_.size(); }

private:
    struct File {
        std::string type;
        std::string body;
        std::string brotli;    // empty: no NAME.br beside it
        std::string gzipped;   // empty: it would not shrink
        std::string etag;
    };
    void answer(const File& file, const Request& req, Response& res) const;

    std::map<std::string, File> files_;
};

}  // namespace rollway::server
