// Opening a web address: the opener is started with the address as its one argument and no
// shell in between, so shell syntax in an address is only text.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/device/Device.h"
#include "platform/device/WebOpener.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// A stand-in for xdg-open that writes down the arguments it was given, one a line, after
// their count. In force through $ROLLWAY_OPENER while it lives.
class FakeOpener {
public:
    // The script finds its own folder through $0 and writes to a .part file, which it then
    // renames. The rename happens in one step, so a reader that sees "opened" finds it complete.
    FakeOpener() {
        script_ = dir_.path() / "opener";
        // The stream is a temporary, closed at the end of this statement, so the script is fully
        // written before it is made executable and started.
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "out=\"$(dirname \"$0\")/opened\"\n"
                                  "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.part\"\n"
                                  "mv \"$out.part\" \"$out\"\n";
        ::chmod(script_.c_str(), 0755);
        // Copied into a string, since the setenv below may make the pointer from getenv invalid.
        // An empty optional means the variable was not set, which differs from set but empty.
        if (const char* old = std::getenv("ROLLWAY_OPENER")) previous_ = old;
        ::setenv("ROLLWAY_OPENER", script_.c_str(), 1);
    }
    // Puts the environment back for the tests that follow in this process, removing the variable
    // if it was not there before.
    ~FakeOpener() {
        if (previous_) ::setenv("ROLLWAY_OPENER", previous_->c_str(), 1);
        else ::unsetenv("ROLLWAY_OPENER");
    }
    // The arguments it was started with, once it has run (empty if it never did).
    std::vector<std::string> arguments(std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) const {
        // The opener runs as a process of its own, so its file may appear after open() has
        // returned; hence the polling. A test that expects no start spends the whole wait, and so
        // passes a shorter one.
        auto deadline = std::chrono::steady_clock::now() + wait;
        while (!std::filesystem::exists(dir_.path() / "opened") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the file never appeared, the stream fails to open, the loop reads nothing and the
        // result is empty. A start without arguments would still give one line, "0".
        std::ifstream in(dir_.path() / "opened");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Only builds the path; nothing is created, so a file found there later was made by a command
    // that ran.
    std::filesystem::path marker(const std::string& name) const { return dir_.path() / name; }

private:
    TempDir dir_;
    std::filesystem::path script_;
    std::optional<std::string> previous_;
};

TEST(WebOpener, ShellSyntaxInAnAddressReachesTheOpenerAsOneArgumentAndRunsNothing) {
    FakeOpener opener;
    const std::string m1 = opener.marker("semicolon").string(), m2 = opener.marker("substitution").string(),
                      m3 = opener.marker("backquote").string(), m4 = opener.marker("pipe").string();
    // The address tries four ways to run a command: a semicolon, $( ), backquotes and a pipe.
    // ${IFS} stands where a shell would need a space, since an address with a real space is
    // refused before the opener is reached.
    const std::string url = "https://example.com/a;touch${IFS}" + m1 + "?q=$(touch${IFS}" + m2 + ")&r=`touch${IFS}" +
                            m3 + "`|touch${IFS}" + m4;
    ASSERT_TRUE(WebOpener::acceptable(url));
    EXPECT_EQ(WebOpener::open(url), WebOpener::Result::opened);

    // The count "1" and then the address unchanged: it was neither split at ${IFS} nor expanded.
    EXPECT_EQ(opener.arguments(), (std::vector<std::string>{"1", url}));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));   // what a shell would run after the opener
    for (const auto& m : {m1, m2, m3, m4}) EXPECT_FALSE(std::filesystem::exists(m)) << m << " was made: a shell ran";
}

TEST(WebOpener, OnlyHttpAndHttpsAddressesAreOpened) {
    FakeOpener opener;
    // Among these are a space, other schemes, a missing host, a leading dash that a program could
    // take for an option, a line break within the host, and a scheme without its colon.
    for (const char* url : {"https://example.com/ ; touch /tmp/x", "file:///etc/passwd", "javascript:alert(1)",
                            "ftp://example.com/", "https://", "http:///path", "-https://example.com",
                            " https://example.com", "https://exa\nmple.com", "HTTP//example.com", ""}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(WebOpener::acceptable(url));
        EXPECT_EQ(WebOpener::open(url), WebOpener::Result::refused);
    }
    // One wait after the loop covers all the refusals, since a start by any of them would have
    // left the same file.
    EXPECT_TRUE(opener.arguments(std::chrono::milliseconds(300)).empty()) << "a refused address started the opener";
    EXPECT_TRUE(WebOpener::acceptable("http://example.com"));
    EXPECT_TRUE(WebOpener::acceptable("https://example.com/privacy-policy/"));
    EXPECT_TRUE(WebOpener::acceptable("https://play.example.com/store/apps/dev?id=1234"));
}

TEST(WebOpener, AWindowedRunStartsTheDesktopsOpener) {
    FakeOpener opener;
    TempDir assets;
    EngineConfig config;
    config.assetDir = assets.path();
    // Not headless, so openUrl really starts a program; the FakeOpener keeps that from being the
    // desktop's own.
    config.headless = false;
    Log::setEcho(false);
    Engine engine(config);
    std::size_t mark = Log::history().size();
    EXPECT_TRUE(Device::of(engine).openUrl("https://example.com/terms-of-service/"));
    EXPECT_EQ(opener.arguments(), (std::vector<std::string>{"1", "https://example.com/terms-of-service/"}));
    EXPECT_TRUE(Log::containsSince("Device: opening https://example.com/terms-of-service/", mark));
}

TEST(WebOpener, AHeadlessRunOnlyLogsTheAddress) {
    FakeOpener opener;
    TestWorld world;
    std::size_t mark = Log::history().size();
    // True means that the address was accepted, even though nothing is started; the file: address
    // below gives false in the same headless run.
    EXPECT_TRUE(Device::of(world.engine()).openUrl("https://example.com/privacy-policy/"));
    EXPECT_TRUE(Log::containsSince("Device: open https://example.com/privacy-policy/ (headless: not opened)", mark));
    EXPECT_FALSE(Device::of(world.engine()).openUrl("file:///etc/passwd"));
    EXPECT_TRUE(opener.arguments(std::chrono::milliseconds(300)).empty());
}

TEST(WebOpener, AMissingOpenerIsReportedNotFatal) {
    // Here for its destructor, which restores the variable that the next line points at a missing
    // program.
    FakeOpener opener;
    ::setenv("ROLLWAY_OPENER", "/nonexistent/rollway-opener", 1);
    std::size_t mark = Log::history().size();
    // The failure to start the program has to come back to the caller as a result, not be reported
    // as opened.
    EXPECT_EQ(WebOpener::open("https://example.com/"), WebOpener::Result::failed);
    EXPECT_TRUE(Log::containsSince("Device: cannot open https://example.com/", mark));
}

}  // namespace
}  // namespace rollway::test
