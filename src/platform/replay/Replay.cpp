/*
 * Turns a recorded run into lines of text and back. The line builders and headerText write; read
 * checks the path, loads the text and hands it to parse, which goes through the format line, the
 * header up to "start" and the tape up to "end". Both directions rest on the same kinds table and
 * on matching pairs of helpers (encode with decode, number with real), so a change to one side's
 * form needs the same change on the other. parse fills a local Replay and gives it out only when
 * the whole text has passed.
 */
#include "platform/replay/Replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/TextFile.h"

namespace rollway {
namespace {

// Texts as one word: "=" then the bytes, with blanks, controls, '%' and non-ASCII as %XX.
std::string encode(const std::string& text) {
    // The leading "=" keeps an empty text visible as a word when the line is split on blanks. "a
    // b%" becomes "=a%20b%25", and "" becomes "=".
    std::string out = "=";
    for (unsigned char c : text) {
        if (c > 0x20 && c < 0x7f && c != '%') {
            out += char(c);
        } else {
            // Room for '%', two digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Undoes encode. The word "=" gives an empty text, which is a success and not the same as nullopt.
// Lower-case hex digits are accepted too, though encode writes upper case.
std::optional<std::string> decode(const std::string& word) {
    if (word.empty() || word[0] != '=') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        // Also keeps the range read below inside the word: for "=%4" the size is 3 and i is 1, so
        // it stops here.
        if (i + 2 >= word.size()) return std::nullopt;   // a '%' needs two hex digits
        unsigned value = 0;
        auto [p, ec] = std::from_chars(word.data() + i + 1, word.data() + i + 3, value, 16);
        // The end pointer must have moved two digits: "%4g" parses as 4 without an error but stops
        // one short.
        if (ec != std::errc() || p != word.data() + i + 3) return std::nullopt;
        out += char(value);
        // The loop's own ++i steps over the '%', so only the two digits are skipped here.
        i += 2;
    }
    return out;
}

// Floats that read back to the same bits.
std::string number(float v) {
    char buf[32];
    // Nine significant digits are enough to tell any two floats apart: 0.1f is written as
    // 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// Takes a word only if all of it is a number that fits T: "12x", "+5" and, for 32 unsigned bits,
// "4294967296" are refused. `out` may already be changed on failure ("12x" leaves 12), so callers
// must drop it then.
template <class T>
bool whole(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool real(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // strtof accepts "inf" and "nan", and turns overflow into infinity. Refusing them here matters
    // to the range checks in parse, because a NaN compares false with both limits and would slip
    // through.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

struct Kind {
    const char* name;
    InputEvent::Kind kind;
};
// These names are the file format: renaming one makes existing recordings unreadable.
constexpr Kind kinds[] = {
    {"pointer-down", InputEvent::Kind::PointerDown},   {"pointer-move", InputEvent::Kind::PointerMove},
    {"pointer-up", InputEvent::Kind::PointerUp},       {"touch-began", InputEvent::Kind::TouchBegan},
    {"touch-moved", InputEvent::Kind::TouchMoved},     {"touch-ended", InputEvent::Kind::TouchEnded},
    {"touch-canceled", InputEvent::Kind::TouchCanceled}, {"key", InputEvent::Kind::KeyDown},
    {"text", InputEvent::Kind::Text},                  {"pad", InputEvent::Kind::PadDown},
    {"focus-lost", InputEvent::Kind::FocusLost},
};

const char* kindName(InputEvent::Kind k) {
    for (const Kind& n : kinds)
        if (n.kind == k) return n.name;
    // A kind without a row in the table; parseEvent refuses this name when the line is read back.
    return "?";
}

// Kinds that carry a finger number before the position, so three values on the line instead of
// two.
bool isTouch(InputEvent::Kind k) {
    return k == InputEvent::Kind::TouchBegan || k == InputEvent::Kind::TouchMoved || k == InputEvent::Kind::TouchEnded ||
           k == InputEvent::Kind::TouchCanceled;
}

bool isPointer(InputEvent::Kind k) {
    return k == InputEvent::Kind::PointerDown || k == InputEvent::Kind::PointerMove || k == InputEvent::Kind::PointerUp;
}

// The tape's event after its frame: "KIND ARGS..." in `w` from index 2.
std::optional<InputEvent> parseEvent(const std::vector<std::string>& w, std::string& why) {
    if (w[2] == "derived") {
        if (w.size() != 3) {
            why = "derived takes no values";
            return std::nullopt;
        }
        // PointerMove only fills the slot here, as the line records no kind. Code that handles
        // events must look at `derived` before the kind, as eventLine does.
        InputEvent e(InputEvent::Kind::PointerMove);
        e.derived = true;
        return e;
    }
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
        if (w[2] == k.name) kind = &k;
    if (!kind) {
        why = "unknown input event '" + w[2] + "'";
        return std::nullopt;
    }
    InputEvent e(kind->kind);
    // Cannot wrap below zero, since parse calls this only with three words or more. "ev 12
    // touch-began 0 100 200" has six words, so n is 3.
    std::size_t n = w.size() - 3;
    auto want = [&](std::size_t count) {
        if (n == count) return true;
        why = std::string(kind->name) + " needs " + std::to_string(count) + " values";
        return false;
    };
    if (isPointer(e.kind)) {
        if (!want(2)) return std::nullopt;
        if (!real(w[3], e.position.x) || !real(w[4], e.position.y)) {
            why = "a position is not a number";
            return std::nullopt;
        }
    } else if (isTouch(e.kind)) {
        if (!want(3)) return std::nullopt;
        if (!whole(w[3], e.touchId) || e.touchId < 0 || !real(w[4], e.position.x) || !real(w[5], e.position.y)) {
            why = "a finger number or a position is not right";
            return std::nullopt;
        }
    } else if (e.kind == InputEvent::Kind::KeyDown) {
        if (!want(1)) return std::nullopt;
        // eventLine writes the name with keyName, so the two functions must agree on every
        // recorded key.
        auto key = keyFromName(w[3]);
        if (!key) {
            why = "unknown key '" + w[3] + "'";
            return std::nullopt;
        }
        e.key = *key;
    } else if (e.kind == InputEvent::Kind::PadDown) {
        if (!want(1)) return std::nullopt;
        auto pad = padButtonFromName(w[3]);
        if (!pad) {
            why = "unknown gamepad button '" + w[3] + "'";
            return std::nullopt;
        }
        e.pad = *pad;
    } else if (e.kind == InputEvent::Kind::Text) {
        if (!want(1)) return std::nullopt;
        // An empty text ("=") is accepted here, unlike an empty action.
        auto text = decode(w[3]);
        if (!text) {
            why = "a text is not encoded right";
            return std::nullopt;
        }
        e.text = *text;
    } else if (!want(0)) {
        return std::nullopt;
    }
    return e;
}

}  // namespace

// With duplicate names the first one wins. The pointer looks into `options`, so it goes stale when
// that vector is changed; null means the option was not given.
const std::string* Replay::option(const std::string& name) const {
    for (auto& [key, value] : options)
        if (key == name) return &value;
    return nullptr;
}

// The order of values must match what parseEvent reads: a press at (100, 200.5) in frame 12 gives
// "ev 12 pointer-down 100 200.5".
std::string Replay::eventLine(std::int64_t frame, const InputEvent& e) {
    if (e.derived) return "ev " + std::to_string(frame) + " derived";
    std::string out = "ev " + std::to_string(frame) + " " + kindName(e.kind);
    if (isPointer(e.kind)) out += " " + number(e.position.x) + " " + number(e.position.y);
    else if (isTouch(e.kind))
        out += " " + std::to_string(e.touchId) + " " + number(e.position.x) + " " + number(e.position.y);
    else if (e.kind == InputEvent::Kind::KeyDown) out += std::string(" ") + keyName(e.key);
    else if (e.kind == InputEvent::Kind::PadDown) out += std::string(" ") + padButtonName(e.pad);
    else if (e.kind == InputEvent::Kind::Text) out += " " + encode(e.text);
    return out;
}

std::string Replay::frameTimeLine(std::int64_t from, float seconds) {
    return "dt " + std::to_string(from) + " " + number(seconds);
}

// "screen" is a header word too; parse tells them apart by whether "start" has been seen, and this
// one has a frame before the size.
std::string Replay::changeLine(const Change& c) {
    std::string at = " " + std::to_string(c.frame) + " ";
    switch (c.what) {
    case Change::What::Network: return "net" + at + std::to_string(c.value);
    case Change::What::Screen: return "screen" + at + number(c.screen.x) + " " + number(c.screen.y);
    case Change::What::Action: return "do" + at + encode(c.action);
    }
    return {};
}

std::string Replay::headerText() const {
    std::ostringstream out;
    out << "rollway replay " << format << "\n";
    out << "version " << encode(version) << "\n";
    out << "seed " << seed << "\n";
    out << "device-id " << encode(deviceId) << "\n";
    out << "screen " << number(screen.x) << " " << number(screen.y) << "\n";
    out << "clock " << clock << " " << clockOffset << "\n";
    out << "network " << (network ? 1 : 0) << "\n";
    for (auto& [name, value] : options) out << "option " << encode(name) << " " << encode(value) << "\n";
    for (auto& [key, value] : prefs) {
        // The "int" or "text" tag keeps the stored type, so the number 5 and the text "5" come
        // back as different values.
        if (auto* i = std::get_if<std::int32_t>(&value)) out << "prefs int " << encode(key) << " " << *i << "\n";
        else out << "prefs text " << encode(key) << " " << encode(std::get<std::string>(value)) << "\n";
    }
    out << "start\n";
    return out.str();
}

std::optional<Replay> Replay::read(const std::filesystem::path& file, std::string& error) {
    // With an error_code these checks return false on failure instead of throwing, so a path that
    // cannot be examined ends in the "no such file" error.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = file.string() + ": is a folder, not a recording";
        return std::nullopt;
    }
    if (!std::filesystem::exists(file, ec)) {
        error = file.string() + ": cannot be read (no such file)";
        return std::nullopt;
    }
    // A regular file of a bounded size: /dev/zero or a pipe would be read for ever.
    std::string why;
    std::optional<std::string> text = readTextFile(file, why, maxBytes);
    if (!text) {
        error = file.string() + ": cannot be read as a recording (" + why + ")";
        return std::nullopt;
    }
    auto replay = parse(*text, error);
    // parse's message starts with "line N:" or "is empty", so the path in front completes the
    // sentence.
    if (!replay) error = file.string() + " " + error;
    return replay;
}

// Reads line by line, with `started` and `ended` marking the stage. Repeated single values such as
// the seed overwrite earlier ones, while options and preferences pile up in file order.
std::optional<Replay> Replay::parse(const std::string& text, std::string& error) {
    Replay r;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool started = false, ended = false, sawVersion = false, sawSeed = false;
    std::int64_t lastFrame = 0;
    // Uses the current line number; after the loop that is the last line of the text.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // Lets a file with Windows line ends through.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::vector<std::string> w;
        std::istringstream words(raw);
        // Splitting on blanks is why texts must be encoded into a single word.
        for (std::string s; words >> s;) w.push_back(s);
        if (lineNo == 1) {
            // Checked before blank lines are skipped, so the recording must begin on the very
            // first line. Cutting the quoted text keeps the message short for a file of another
            // type.
            if (w.size() != 3 || w[0] != "rollway" || w[1] != "replay")
                return fail("not a rollway recording (it starts '" + raw.substr(0, 40) + "')");
            int f = 0;
            if (!whole(w[2], f) || f != format)
                return fail("a recording of format " + w[2] + "; this build reads format " + std::to_string(format));
            continue;
        }
        if (w.empty()) continue;
        if (ended) return fail("more after the end line");
        const std::string& verb = w[0];
        // Each branch tests the word and the number of values together, so "seed" with two values
        // falls through to the "not a header line" error.
        if (!started) {
            if (verb == "version" && w.size() == 2) {
                auto v = decode(w[1]);
                if (!v) return fail("the version is not encoded right");
                r.version = *v;
                sawVersion = true;
            } else if (verb == "seed" && w.size() == 2) {
                if (!whole(w[1], r.seed)) return fail("the seed is not a whole number from 0 to 4294967295");
                sawSeed = true;
            } else if (verb == "device-id" && w.size() == 2) {
                auto v = decode(w[1]);
                if (!v) return fail("the device id is not encoded right");
                r.deviceId = *v;
            } else if (verb == "screen" && w.size() == 3) {
                if (!real(w[1], r.screen.x) || !real(w[2], r.screen.y) || r.screen.x < 1 || r.screen.y < 1 ||
                    r.screen.x > 16384 || r.screen.y > 16384)
                    return fail("the screen size is not two numbers from 1 to 16384");
            } else if (verb == "clock" && w.size() == 3) {
                if (!whole(w[1], r.clock) || !whole(w[2], r.clockOffset)) return fail("the clock is not two whole numbers");
            } else if (verb == "network" && w.size() == 2 && (w[1] == "0" || w[1] == "1")) {
                r.network = w[1] == "1";
            } else if (verb == "option" && w.size() == 3) {
                auto name = decode(w[1]), value = decode(w[2]);
                if (!name || !value) return fail("an option is not encoded right");
                r.options.emplace_back(*name, *value);
            } else if (verb == "prefs" && w.size() == 4 && (w[1] == "int" || w[1] == "text")) {
                auto key = decode(w[2]);
                if (!key) return fail("a preference's key is not encoded right");
                if (w[1] == "int") {
                    std::int32_t v = 0;
                    if (!whole(w[3], v)) return fail("the preference " + *key + " is not a 32-bit whole number");
                    r.prefs.emplace_back(*key, v);
                } else {
                    auto v = decode(w[3]);
                    if (!v) return fail("the preference " + *key + " is not encoded right");
                    r.prefs.emplace_back(*key, *v);
                }
            } else if (verb == "start" && w.size() == 1) {
                // The other header lines may be left out and keep the defaults of Replay.
                if (!sawVersion || !sawSeed) return fail("the header has no " + std::string(sawVersion ? "seed" : "version"));
                started = true;
            } else {
                return fail("not a header line: '" + raw.substr(0, 60) + "'");
            }
            continue;
        }
        // The tape: every line names its frame, and frames never go back.
        std::int64_t frame = 0;
        if (w.size() < 2 || !whole(w[1], frame) || frame < 0) return fail("expected a frame number after '" + verb + "'");
        // Several lines may share a frame: 3, 3, 5 passes, while 5, 4 is refused. Keeping the
        // order here leaves the three tape lists sorted without a sort.
        if (frame < lastFrame) return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame));
        lastFrame = frame;
        if (verb == "end" && w.size() == 2) {
            // A run of zero frames needs no frame time, so "end 0" alone is a complete tape.
            if (r.frameTimes.empty() && frame > 0) return fail("the recording has frames but no frame time");
            r.frames = frame;
            ended = true;
        } else if (verb == "dt" && w.size() == 3) {
            float seconds = 0;
            if (!real(w[2], seconds) || seconds < 0 || seconds > 1) return fail("a frame time is not seconds from 0 to 1");
            // With frames never going back, this gives each frame a time: the latest entry at or
            // before it.
            if (r.frameTimes.empty() && frame != 0) return fail("the first frame time is not for frame 0");
            r.frameTimes.push_back({frame, seconds});
        } else if (verb == "ev" && w.size() >= 3) {
            std::string why;
            auto e = parseEvent(w, why);
            if (!e) return fail(why);
            r.events.push_back({frame, *e});
        } else if (verb == "net" && w.size() == 3 && (w[2] == "0" || w[2] == "1")) {
            r.changes.push_back({Change::What::Network, frame, w[2] == "1" ? 1 : 0, {}, {}});
        } else if (verb == "do" && w.size() == 3) {
            auto line = decode(w[2]);
            // An action must say something, so "=" is refused here although it decodes well.
            if (!line || line->empty()) return fail("an action is not encoded right");
            r.changes.push_back({Change::What::Action, frame, 0, {}, *line});
        } else if (verb == "screen" && w.size() == 4) {
            Change c{Change::What::Screen, frame, 0, {}, {}};
            if (!real(w[2], c.screen.x) || !real(w[3], c.screen.y) || c.screen.x < 1 || c.screen.y < 1 ||
                c.screen.x > 16384 || c.screen.y > 16384)
                return fail("a screen size is not two numbers from 1 to 16384");
            r.changes.push_back(c);
        } else {
            return fail("not a tape line: '" + raw.substr(0, 60) + "'");
        }
    }
    // Empty text gives no line at all, so there is no line number to report.
    if (lineNo == 0) {
        error = "is empty";
        return std::nullopt;
    }
    if (!started) return fail("the header has no start line");
    if (!ended) return fail("the recording has no end line: the game stopped before it finished writing");
    // Frames count from 0, so with "end 100" the last event may be in frame 99. Events are in
    // frame order, so looking at the last one is enough.
    if (!r.events.empty() && r.events.back().frame >= r.frames)
        return fail("an event comes after the last frame (" + std::to_string(r.frames) + ")");
    return r;
}

}  // namespace rollway
