#include "platform/core/Log.h"

#include <cstdio>

namespace rollway {
namespace {
std::vector<std::string>& lines() {
    static std::vector<std::string> all;
    return all;
}
bool echo = true;

void write(std::string line) {
    if (echo) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    lines().push_back(std::move(line));
}
}  // namespace

void Log::info(std::string_view line) { write(std::string(line)); }
void Log::warning(std::string_view line) { write("warning: " + std::string(line)); }
const std::vector<std::string>& Log::history() { return lines(); }
void Log::clearHistory() { lines().clear(); }
void Log::setEcho(bool on) { echo = on; }

bool Log::containsSince(std::string_view text, std::size_t from) {
    const auto& all = lines();
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].find(text) != std::string::npos) return true;
    return false;
}

}  // namespace rollway
