// rollway-server --web DIR: the web build's page at /play/ beside the leaderboard, each
// file with its type, compressed for a browser that takes it, revalidated by its ETag;
// nothing outside the folder, and a folder without a page stops the server with why.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "WebFiles.h"
#include "server/support/ServerProcess.h"

namespace rollway::test {
namespace {

// A page folder as scripts/web lays it out, with contents that compress; the server's store
// beside it, not in it.
struct PageFolder {
    TempDir dir;
    std::string page = dir.file("play");
    std::string html = "<!doctype html><title>Rollway</title>" + std::string(2000, ' ');
    std::string js = "var Module = {};" + std::string(20000, ';');
    std::string wasm = std::string("\0asm\1\0\0\0", 8) + std::string(50000, '\0');
    std::string data = std::string(30000, 'd');
    PageFolder() {
        std::filesystem::create_directory(page);
        write("index.html", html);
        write("game.js", js);
        write("game.wasm", wasm);
        write("game.data", data);
    }
    void write(const std::string& name, const std::string& body) {
        std::ofstream(page + "/" + name, std::ios::binary) << body;
    }
};

TEST(WebFiles, EachFileHasTheTypeABrowserNeeds) {
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {
        {"index.html", "text/html; charset=utf-8"}, {"game.js", "text/javascript; charset=utf-8"},
        {"game.wasm", "application/wasm"},         {"game.data", "application/octet-stream"},
        {"shot.png", "image/png"},                 {"README", "application/octet-stream"},
    };
    for (const auto& c : cases) EXPECT_EQ(server::WebFiles::typeOf(c.name), c.type) << c.name;
}

TEST(WebFiles, ServesThePageBesideTheLeaderboardCompressedAndRevalidated) {
    PageFolder page;
    // Without the rate limit: this test asks for many files at once.
    ServerProcess server({"--db", page.dir.file("board.db"), "--web", page.page, "--rate-limit", "0"});
    ASSERT_NE(server.port(), 0) << server.output();
    EXPECT_NE(server.output().find("the game's page at /play/ (4 files"), std::string::npos) << server.output();
    httplib::Client http("127.0.0.1", server.port());

    struct Case {
        const char* path;
        const std::string& body;
        const char* type;
    } cases[] = {
        {"/play/", page.html, "text/html; charset=utf-8"},
        {"/play/index.html", page.html, "text/html; charset=utf-8"},
        {"/play/game.js", page.js, "text/javascript; charset=utf-8"},
        {"/play/game.wasm", page.wasm, "application/wasm"},
        {"/play/game.data", page.data, "application/octet-stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A browser that takes gzip: the body arrives compressed (the client unpacks it).
        auto res = http.Get(c.path, {{"Accept-Encoding", "gzip"}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(res->get_header_value("Content-Encoding"), "gzip");
        EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache");
        EXPECT_EQ(res->body, c.body);
        // One that does not: the file as it is.
        http.set_decompress(false);
        auto plain = http.Get(c.path);
        http.set_decompress(true);
        ASSERT_TRUE(plain);
        EXPECT_FALSE(plain->has_header("Content-Encoding"));
        EXPECT_EQ(plain->body, c.body);
        // A browser that has it: 304, no body.
        std::string etag = res->get_header_value("ETag");
        ASSERT_FALSE(etag.empty());
        auto again = http.Get(c.path, {{"If-None-Match", etag}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304);
        EXPECT_TRUE(again->body.empty());
    }
    auto moved = http.Get("/play");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 301);
    EXPECT_EQ(moved->get_header_value("Location"), "/play/");
    // Only the folder's own files: no other name, no way out of it.
    for (const char* path : {"/play/board.db-none", "/play/..%2Fboard.db", "/play/../board.db", "/play/sub/x.js"}) {
        auto res = http.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    // The leaderboard is still there.
    auto health = http.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST(WebFiles, AnAcceptEncodingTakesACodingByNameOrStarWithAWeightAboveZero) {
    struct Case {
        const char* header;
        const char* coding;
        bool takes;
    } cases[] = {
        {"gzip, deflate, br", "br", true},    {"gzip, deflate, br", "gzip", true},
        {"gzip", "br", false},                {"", "gzip", false},
        {"br;q=0, gzip", "br", false},        {"br;q=0, gzip", "gzip", true},
        {"BR;Q=0.5", "br", true},             {"*", "br", true},
        {"*;q=0, gzip", "br", false},         {"gzip;q=0, *", "gzip", false},
        {" gzip ; q=1.0 ", "gzip", true},     {"x-gzip", "gzip", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server::WebFiles::accepts(c.header, c.coding), c.takes) << c.header << " / " << c.coding;
}

TEST(WebFiles, APrecompressedFileBesideTheOneAskedForIsServedWhenTheBrowserTakesIt) {
    PageFolder page;
    // What the page's build writes beside its files: Brotli for the wasm, gzip for the script.
    // Their bodies are markers, so that the test sees which one went out.
    page.write("game.wasm.br", "brotli of the wasm");
    page.write("game.js.gz", "gzip of the script");
    ServerProcess server({"--db", page.dir.file("board.db"), "--web", page.page, "--rate-limit", "0"});
    ASSERT_NE(server.port(), 0) << server.output();
    EXPECT_NE(server.output().find("(4 files"), std::string::npos) << "the .br and .gz are no files of their own";
    httplib::Client http("127.0.0.1", server.port());
    http.set_decompress(false);
    struct Case {
        const char* path;
        const char* accepts;
        const char* encoding;   // "" for none
        std::string body;
    } cases[] = {
        {"/play/game.wasm", "gzip, deflate, br", "br", "brotli of the wasm"},
        {"/play/game.wasm", "br;q=0, gzip", "gzip", ""},   // made here at start: checked by unpacking
        {"/play/game.wasm", "identity", "", page.wasm},
        {"/play/game.js", "gzip, br", "gzip", "gzip of the script"},
        {"/play/game.js", "br", "", page.js},
        {"/play/game.js.gz", "gzip", "", "no such file in the game's page\n"},
        {"/play/game.wasm.br", "br", "", "no such file in the game's page\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " with " + c.accepts);
        auto res = http.Get(c.path, {{"Accept-Encoding", c.accepts}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding);
        if (!c.body.empty()) {
            EXPECT_EQ(res->body, c.body);
        }
        if (res->status == 200) {
            EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding");
            EXPECT_EQ(res->get_header_value("Content-Type"), server::WebFiles::typeOf(c.path));
        }
    }
    http.set_decompress(true);
    auto unpacked = http.Get("/play/game.wasm", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(unpacked->body, page.wasm);
}

TEST(WebFiles, AFolderWithoutAPageStopsTheServerWithWhy) {
    TempDir dir;
    Finished run = runCommand({serverBinary(), "--port", "0", "--db", dir.file("b.db"), "--web", dir.file("nowhere")}, 20s);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("no index.html there"), std::string::npos) << run.output;
    Finished none = runCommand({serverBinary(), "--web"}, 20s);
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.output.find("--web needs a value"), std::string::npos) << none.output;
}

}  // namespace
}  // namespace rollway::test
