/*
 * Appends analytics events to analytics.jsonl in the data directory, one JSON object with a UTC
 * time per line. append() opens the file on first need through open(), which cuts off a torn last
 * line, and then writes the text built by line(). The descriptor stays open between events and is
 * dropped after a failed write, so the next event opens and checks the file again. failed_ limits
 * a run of failures to one log message.
 */
#include "platform/ads/AnalyticsLog.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace rollway {

// An empty data directory leaves the path empty, and open() then refuses quietly, so no event is
// recorded.
AnalyticsLog::AnalyticsLog(std::filesystem::path dataDir)
    : file_(dataDir.empty() ? std::filesystem::path() : dataDir / "analytics.jsonl") {}

AnalyticsLog::~AnalyticsLog() {
    if (fd_ >= 0) ::close(fd_);
}

std::string AnalyticsLog::line(std::string_view event, long long unixMillis) {
    std::time_t seconds = std::time_t(unixMillis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char when[40];
    std::size_t n = std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &utc);
    // Adds the milliseconds that strftime cannot write: 1500 gives second 1 and remainder 500,
    // hence "1970-01-01T00:00:01.500Z".
    std::snprintf(when + n, sizeof when - n, ".%03lldZ", unixMillis % 1000);
    nlohmann::ordered_json j;
    j["time"] = when;
    j["event"] = std::string(event);
    // Invalid UTF-8 in a name is written as U+FFFD rather than refused.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool AnalyticsLog::open() {
    if (fd_ >= 0) return true;
    if (file_.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Read access is needed as well, because the tail is inspected with pread before anything is
    // appended.
    int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (!failed_) Log::info("Analytics: " + file_.string() + " cannot be opened: " + std::strerror(errno));
        failed_ = true;
        return false;
    }
    // A last line without its newline was torn by a crash: cut it off.
    struct stat st{};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        off_t end = st.st_size;
        char c = 0;
        if (::pread(fd, &c, 1, end - 1) == 1 && c != '\n') {
            off_t keep = 0;
            char buf[4096];
            // Searches backwards in blocks for the last newline. A 10000-byte file is read from
            // 5904, then 1808, then 0, stopping at the first block that holds one.
            for (off_t at = end; at > 0 && keep == 0;) {
                off_t from = at > off_t(sizeof buf) ? at - off_t(sizeof buf) : 0;
                ssize_t got = ::pread(fd, buf, std::size_t(at - from), from);
                if (got <= 0) break;
                for (ssize_t i = got - 1; i >= 0; --i)
                    if (buf[i] == '\n') {
                        // The size to keep includes the newline itself: found at offset 5999, it
                        // gives 6000. A file without any newline keeps 0 bytes.
                        keep = from + i + 1;
                        break;
                    }
                at = from;
            }
            if (::ftruncate(fd, keep) != 0) Log::info("Analytics: a torn last line in " + file_.string() + " stays");
            else Log::info("Analytics: cut a torn last line off " + file_.string());
        }
    }
    fd_ = fd;
    return true;
}

bool AnalyticsLog::append(std::string_view event) {
    if (!open()) return false;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    std::string text = line(event, std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "\n";
    // One write: with O_APPEND the line lands whole at the end or not at all.
    ssize_t wrote = ::write(fd_, text.data(), text.size());
    if (wrote == ssize_t(text.size())) {
        failed_ = false;
        return true;
    }
    if (wrote > 0) {
        // Out of room mid-line: take the piece back so the file still ends on a whole line.
        struct stat st{};
        if (::fstat(fd_, &st) == 0) (void)::ftruncate(fd_, st.st_size - wrote);
    }
    if (!failed_) Log::info("Analytics: " + file_.string() + " cannot be written: " + std::strerror(errno));
    failed_ = true;
    ::close(fd_);
    // Marks the file as closed, so the next append() goes through open() in full.
    fd_ = -1;
    return false;
}

}  // namespace rollway
