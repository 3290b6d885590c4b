/*
 * Keeps the log's one state: a ring of recent lines, the watched texts and the echo switch. Each
 * line is written into the ring, echoed if wanted, then checked against the watched texts, which
 * record the latest line that holds them. Searches use that record for a watched text and scan the
 * ring for others.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace rollway {
namespace {

struct Watched {
    std::string text;
    std::size_t after = 0;   // 1 + the number of the last line that holds it; 0: none yet
};

struct State {
    LogHistory history;
    std::vector<Watched> watched;   // a script's few texts: a list is the quickest to check
    bool echo = true;
};

// Made at first use, so logging works even while other statics are being initialised.
State& state() {
    static State s;
    return s;
}

}  // namespace

// Reaches into the history, which only the log writes.
struct LogWriter {
    static constexpr std::size_t usualLine = 96;   // the room each slot is made with

    static void write(std::string_view prefix, std::string_view text) {
        State& s = state();
        LogHistory& h = s.history;
        if (h.slots_.empty()) {
            h.slots_.resize(Log::historyLines);
            for (std::string& slot : h.slots_) slot.reserve(usualLine);
        }
        std::string* slot;
        if (h.count_ < h.slots_.size()) {
            slot = &h.slots_[(h.start_ + h.count_) % h.slots_.size()];
            ++h.count_;
        } else {
            slot = &h.slots_[h.start_];
            h.start_ = (h.start_ + 1) % h.slots_.size();
            ++h.first_;
        }
        // assign and append reuse the slot's capacity, so memory is allocated only when a line
        // outgrows it.
        slot->assign(prefix);
        slot->append(text);
        const std::string& line = *slot;
        if (s.echo) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
        const std::size_t number = h.size() - 1;
        for (Watched& w : s.watched)
            if (line.find(w.text) != std::string::npos) w.after = number + 1;
    }
    // The slots and their capacity stay; with the count at 0, their old text can no longer be
    // reached through the history.
    static void clear() {
        State& s = state();
        s.history.start_ = s.history.count_ = s.history.first_ = 0;
        for (Watched& w : s.watched) w.after = 0;
    }
};

void Log::info(std::string_view line) { LogWriter::write({}, line); }
void Log::warning(std::string_view line) { LogWriter::write("warning: ", line); }
const LogHistory& Log::history() { return state().history; }
void Log::clearHistory() { LogWriter::clear(); }
void Log::setEcho(bool on) { state().echo = on; }

void Log::watch(std::string_view text) {
    State& s = state();
    for (const Watched& w : s.watched)
        if (w.text == text) return;
    Watched w{std::string(text), 0};
    const LogHistory& h = s.history;
    // Runs backwards to find the latest match. Counting n one above the line number keeps the
    // unsigned counter from wrapping below 0 and is already the form `after` stores.
    for (std::size_t n = h.size(); n > h.first(); --n)
        if (h[n - 1].find(w.text) != std::string::npos) {
            w.after = n;
            break;
        }
    s.watched.push_back(std::move(w));
}

bool Log::containsSince(std::string_view text, std::size_t from) {
    const State& s = state();
    for (const Watched& w : s.watched)
        if (w.text == text) return w.after > from;
    const LogHistory& h = s.history;
    for (std::size_t n = std::max(from, h.first()); n < h.size(); ++n)
        if (h[n].find(text) != std::string::npos) return true;
    return false;
}

}  // namespace rollway
