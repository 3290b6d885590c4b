#pragma once
// The game's log: plain text lines, written as the game writes them. Warnings are the
// only other level. Lines go to standard output and to a bounded history that headless
// scripts search ("until-log", "expect-log"); the texts a script looks for are watched, so
// each line is checked for them once as it is written, and no search rescans the history.
// Main thread only.

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace rollway {

// The last lines written, numbered from the first line written since start-up (or the last
// Log::clearHistory()): size() counts every line written, so it serves as a mark; the
// lines before first() have been let go.
class LogHistory {
public:
    std::size_t size() const { return first_ + count_; }
    std::size_t first() const { return first_; }
    bool empty() const { return count_ == 0; }
    // Line number `n`, for first() <= n < size().
    const std::string& operator[](std::size_t n) const { return slots_[(start_ + (n - first_)) % slots_.size()]; }
    const std::string& back() const { return (*this)[size() - 1]; }

    // The kept lines, oldest first.
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;
        iterator() = default;
        iterator(const LogHistory* h, std::size_t n) : h_(h), n_(n) {}
        reference operator*() const { return (*h_)[n_]; }
        pointer operator->() const { return &(*h_)[n_]; }
        iterator& operator++() { ++n_; return *this; }
        iterator operator++(int) { iterator was = *this; ++n_; return was; }
        iterator operator+(difference_type k) const { return {h_, std::size_t(difference_type(n_) + k)}; }
        difference_type operator-(const iterator& o) const { return difference_type(n_) - difference_type(o.n_); }
        bool operator==(const iterator& o) const { return n_ == o.n_; }
    private:
        const LogHistory* h_ = nullptr;
        std::size_t n_ = 0;
    };
    iterator begin() const { return {this, first_}; }
    iterator end() const { return {this, size()}; }

private:
    friend struct LogWriter;   // the log's own writer (Log.cpp)
    // A ring of lines made with room for a usual line, so that writing one allocates nothing
    // (a platform recycled mid-run logs four): the oldest line's slot takes the next.
    std::vector<std::string> slots_;
    std::size_t start_ = 0;    // the slot of line first_
    std::size_t count_ = 0;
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
