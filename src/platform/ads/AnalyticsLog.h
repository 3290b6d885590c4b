#pragma once
// The analytics events on disk: one JSON line per event, {"time": ..., "event": NAME},
// appended to analytics.jsonl in the data folder. Each line goes out in one write, and a
// torn last line (a power cut mid-write) is cut off when the file is next opened, so a
// reader never meets a partial line. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>

namespace rollway {

class AnalyticsLog {
public:
    // An empty folder keeps nothing (a store in memory).
    explicit AnalyticsLog(std::filesystem::path dataDir);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // False when the line could not be written (the reason logged once per failing spell;
    // the next event tries again).
    bool append(std::string_view event);
    const std::filesystem::path& file() const { return file_; }

    // The line written for `event` at `unixMillis` (UTC), without its newline.
    static std::string line(std::string_view event, long long unixMillis);

private:
    bool open();

    std::filesystem::path file_;
    int fd_ = -1;
    bool failed_ = false;   // the last attempt failed: its reason is logged once
};

}  // namespace rollway
