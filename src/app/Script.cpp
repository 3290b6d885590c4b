/*
 * Turns a script's text into commands checked before any of them is played. readScript loads the
 * file and parseScript splits it into lines, finds each verb's row and lets that row check the
 * arguments. The first bad line ends the parse, so a script is accepted whole or not at all.
 */
#include "app/Script.h"

#include "app/ScriptVerbs.h"
#include "platform/core/TextFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>


namespace rollway {
namespace {

// A number as scripts write it: decimal, finite, read whole. No exception, whatever the text.
std::optional<double> decimal(const std::string& s) {
    // Left unset: the tests below read it only once from_chars has succeeded. The finite test is
    // needed because from_chars also accepts "inf" and "nan".
    double d;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, d);
    if (s.empty() || ec != std::errc() || p != end || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

std::string trimBlanks(const std::string& s) {
    auto b = s.find_first_not_of(scriptBlanks);
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(scriptBlanks);
    return s.substr(b, e - b + 1);
}

bool wholeNumberText(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

std::optional<double> scriptNumber(const std::string& text, const NumberRange& range) {
    // The digits test comes first because decimal would also read "1e3", "5.0" and "-5", which a
    // whole number may not be written as.
    std::optional<double> d = range.whole && !wholeNumberText(text) ? std::nullopt : decimal(text);
    if (!d || *d < range.low || *d > range.high) return std::nullopt;
    // Below the smallest step that means anything, a number other than 0 is a slip.
    if (*d != 0 && std::fabs(*d) < range.finest) return std::nullopt;
    return d;
}

std::string describe(const NumberRange& range) {
    auto n = [](double v) {
        char buf[32];
        // Fifteen digits print 10000000 in full, where plain %g would give 1e+07.
        std::snprintf(buf, sizeof buf, "%.15g", v);
        return std::string(buf);
    };
    std::string s = range.whole ? "a whole number" : "a number";
    // Leaves out `low`, which suits a range starting at 0: scriptRange::seconds reads "a number 0
    // or from 0.001 to 10000".
    if (range.finest > 0) return s + " 0 or from " + n(range.finest) + " to " + n(range.high);
    return s + " from " + n(range.low) + " to " + n(range.high);
}

std::optional<double> clockShift(const std::string& arg) {
    if (arg.size() < 2 || (arg[0] != '+' && arg[0] != '-')) return std::nullopt;
    std::string number = arg.substr(1);
    // With the sign cut off, this refuses a second sign or an exponent, as in "+-5" or "+1e5".
    if (number.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    auto seconds = scriptNumber(number, scriptRange::clockSeconds);
    if (!seconds) return std::nullopt;
    return arg[0] == '-' ? -*seconds : *seconds;
}

std::optional<Script> parseScript(const std::string& text, std::string& error) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so errors give the line's place in
        // the file.
        ++lineNo;
        std::string line = raw;
        // A # inside a word is text, so "type a#b" keeps it.
        if (auto hash = line.find('#'); hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t'))
            line = line.substr(0, hash);
        // Also drops the \r that getline leaves on a line ending in \r\n.
        line = trimBlanks(line);
        if (line.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        std::istringstream words(line);
        words >> c.verb;
        for (std::string w; words >> w;) c.args.push_back(w);
        // Cut from the line, not joined from args, so runs of blanks inside a text survive.
        c.rest = trimBlanks(line.substr(c.verb.size()));
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": " + line;
            return std::nullopt;
        };
        const ScriptVerb* verb = findScriptVerb(c.verb);
        if (!verb) return bad("unknown command '" + c.verb + "'");
        int n = int(c.args.size());
        // A negative maxArgs sets no upper limit.
        if (n < verb->minArgs || (verb->maxArgs >= 0 && n > verb->maxArgs)) return bad("wrong number of arguments");
        // Each number is checked against its range now, so the run never meets one it cannot use.
        if (std::string why; verb->check && !verb->check(c, why)) return bad(why);
        // The move comes after the check, which is handed `c` itself: numbers, text and limit are
        // not set by parseScript.
        script.commands.push_back(std::move(c));
    }
    return script;
}

std::optional<Script> readScript(const std::filesystem::path& file, std::string& error) {
    std::string why;
    std::optional<std::string> text = readTextFile(file, why);
    if (!text) {
        error = "script " + file.string() + " cannot be read: " + why;
        return std::nullopt;
    }
    auto script = parseScript(*text, error);
    if (!script) error = file.string() + ": " + error;
    return script;
}

}  // namespace rollway
