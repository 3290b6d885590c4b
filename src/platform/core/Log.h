#pragma once
// The game's log: plain text lines, written as the game writes them. Warnings are the
// only other level. Lines go to standard output and to a bounded history that headless
// scripts search ("until-log", "expect-log"); the texts a script looks for are watched, so
// each line is checked for them once as it is written, and no search rescans the history.
// Main thread only.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace rollway {

// The last lines written, numbered from the first line written since start-up (or the last
// Log::clearHistory()): size() counts every line written, so it serves as a mark; the
// lines before first() have been let go.
class LogHistory {
public:
    std::size_t size() const { return first_ + lines_.size(); }
    std::size_t first() const { return first_; }
    bool empty() const { return lines_.empty(); }
    // Line number `n`, for first() <= n < size().
    const std::string& operator[](std::size_t n) const { return lines_[n - first_]; }
    const std::string& back() const { return lines_.back(); }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

private:
    friend struct LogWriter;   // the log's own writer (Log.cpp)
    std::deque<std::string> lines_;
    std::size_t first_ = 0;
};

class Log {
public:
    static constexpr std::size_t historyLines = 4096;   // how many of the last lines are kept

    static void info(std::string_view line);
    static void warning(std::string_view line);

    // The kept lines, warnings with their prefix.
    static const LogHistory& history();
    // Forgets every line and starts the numbering again (watched texts stay watched).
    static void clearHistory();
    // Whether a line numbered `from` or later contains `text`. A watched text is answered
    // from its index, however long ago the line was let go; another is looked for among
    // the kept lines.
    static bool containsSince(std::string_view text, std::size_t from);
    // From now on, every line written is checked for `text` once; the kept lines are
    // checked now. Watching a text twice is watching it once.
    static void watch(std::string_view text);

    // Standard output is on by default; tests switch it off to keep their output readable.
    static void setEcho(bool on);
};

}  // namespace rollway
