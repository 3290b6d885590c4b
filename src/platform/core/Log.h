#pragma once
// The game's log: plain text lines, written as the game writes them. Warnings are the
// only other level. Lines go to standard output and to the history that headless
// scripts search ("until-log", "expect-log"). Main thread only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rollway {

class Log {
public:
    static void info(std::string_view line);
    static void warning(std::string_view line);

    // Every line written since start-up or the last clearHistory(), warnings with their prefix.
    static const std::vector<std::string>& history();
    static void clearHistory();
    // Whether any line at or after `from` contains `text`.
    static bool containsSince(std::string_view text, std::size_t from);

    // Standard output is on by default; tests switch it off to keep their output readable.
    static void setEcho(bool on);
};

}  // namespace rollway
