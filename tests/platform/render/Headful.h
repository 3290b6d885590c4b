#pragma once
// Tests that need a real window run under a virtual display: a test calls
// ROLLWAY_RUN_ON_A_DISPLAY() first. Without one of our own, the test runs itself again
// under `xvfb-run` (software GL) and passes or fails with that run; inside it (or when
// xvfb-run is missing but a display is set) it goes on in-process. No display at all: skipped.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace rollway::headful {

enum class Where { Here, PassedThere, FailedThere, Nowhere };

inline bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// A virtual display of its own, and no session bus: without an address, D-Bus would start
// one by forking the game while its worker threads run, and a forked child of an
// address-sanitized build can hang on the sanitizer's own lock.
inline std::string xvfbRun() { return "DBUS_SESSION_BUS_ADDRESS=disabled: xvfb-run -a -s \"-screen 0 1280x1024x24\" "; }

inline Where runOnADisplay(std::string& output) {
    if (std::getenv("ROLLWAY_HEADFUL_CHILD")) return Where::Here;
    if (!haveXvfb()) {
        const char* display = std::getenv("DISPLAY");
        return display && *display ? Where::Here : Where::Nowhere;
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    auto log = std::filesystem::temp_directory_path() / ("rollway-headful-" + std::to_string(::getpid()) + ".log");
    std::string command = "ROLLWAY_HEADFUL_CHILD=1 " + xvfbRun() + "'" + self + "' --gtest_filter='" + filter +
                          "' > '" + log.string() + "' 2>&1";
    // Xvfb servers started at the same moment by parallel tests can collide; a run in which
    // the test never started is tried again.
    int status = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        status = std::system(command.c_str());
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        output = text.str();
        if (output.find("[==========]") != std::string::npos) break;
        ::usleep(200000);
    }
    std::filesystem::remove(log);
    return status == 0 ? Where::PassedThere : Where::FailedThere;
}

}  // namespace rollway::headful

#define ROLLWAY_RUN_ON_A_DISPLAY()                                                        \
    do {                                                                                   \
        std::string headfulOutput_;                                                        \
        switch (::rollway::headful::runOnADisplay(headfulOutput_)) {                      \
        case ::rollway::headful::Where::Here: break;                                       \
        case ::rollway::headful::Where::PassedThere: return;                               \
        case ::rollway::headful::Where::FailedThere: FAIL() << headfulOutput_; return;     \
        case ::rollway::headful::Where::Nowhere: GTEST_SKIP() << "no display and no xvfb-run"; \
        }                                                                                  \
    } while (0)
