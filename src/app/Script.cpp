/*
 * Turns script text into a list of commands checked before a run starts. readScript loads the text
 * and hands it to parseScript, which splits each line into verb, words and numbers and stops at
 * the first bad one. scriptNumber tests a word against a NumberRange, and describe puts the same
 * range into the error message. What depends on the running game, such as whether a class exists,
 * is left to the runner.
 */
#include "app/Script.h"

#include "app/AdScript.h"
#include "platform/core/TextFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/input/Input.h"

namespace rollway {
namespace {

// What parts a line's words: the blanks a stream reads words between.
constexpr const char* blanks = " \t\r\v\f";

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(blanks);
    // A line of blanks alone gives an empty string; without this the substr below would start at
    // npos and throw.
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// A number as scripts write it: decimal, finite, read whole. No exception, whatever the text.
std::optional<double> decimal(const std::string& s) {
    double d;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, d);
    // The order matters: d is unset when from_chars fails, so ec is tested before isfinite reads
    // it. "12px" fails because p stops before the end, and "inf" parses but is not finite.
    if (s.empty() || ec != std::errc() || p != end || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Digits alone: a sign, a point or an exponent is refused, so "1e3" is a number to decimal but not
// a whole one here.
bool whole(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

// Both ends of the range are allowed. With the seconds range, 0 and 0.001 pass, while 0.0005 is
// refused as finer than the finest step.
std::optional<double> scriptNumber(const std::string& text, const NumberRange& range) {
    std::optional<double> d = range.whole && !whole(text) ? std::nullopt : decimal(text);
    if (!d || *d < range.low || *d > range.high) return std::nullopt;
    // Below the smallest step that means anything, a number other than 0 is a slip.
    if (*d != 0 && std::fabs(*d) < range.finest) return std::nullopt;
    return d;
}

std::string describe(const NumberRange& range) {
    auto n = [](double v) {
        char buf[32];
        // Fifteen digits keep large limits readable: 10000000 is printed in full, where plain %g
        // would give 1e+07.
        std::snprintf(buf, sizeof buf, "%.15g", v);
        return std::string(buf);
    };
    std::string s = range.whole ? "a whole number" : "a number";
    // This wording leaves out range.low, so it suits ranges that start at 0: seconds reads "a
    // number 0 or from 0.001 to 10000".
    if (range.finest > 0) return s + " 0 or from " + n(range.finest) + " to " + n(range.high);
    return s + " from " + n(range.low) + " to " + n(range.high);
}

std::optional<double> clockShift(const std::string& arg) {
    if (arg.size() < 2 || (arg[0] != '+' && arg[0] != '-')) return std::nullopt;
    std::string number = arg.substr(1);
    // Leaves no room for a second sign or an exponent: "+1e3" and "--5" end here. "1.2.3" gets
    // past this test but fails in scriptNumber, which must read the text whole. "-3600" comes out
    // as -3600.
    if (number.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    auto seconds = scriptNumber(number, scriptRange::clockSeconds);
    if (!seconds) return std::nullopt;
    return arg[0] == '-' ? -*seconds : *seconds;
}

std::optional<Script> parseScript(const std::string& text, std::string& error) {
    // verb -> (min args, max args); -1 = any
    static const std::map<std::string, std::pair<int, int>> arity = {
        {"frames", {1, 1}},       {"seconds", {1, 1}},      {"until-log", {1, -1}},  {"expect-log", {1, -1}},
        {"press", {1, 1}},        {"key", {1, 1}},          {"pointer-down", {2, 2}}, {"pointer-move", {2, 2}},
        {"pointer-up", {2, 2}},   {"touch-began", {2, 2}},  {"touch-moved", {2, 2}}, {"touch-ended", {2, 2}},
        {"swipe", {1, 2}},        {"touch-swipe", {1, 2}},  {"print", {1, 1}},       {"expect", {3, -1}},
        {"network", {1, 1}},      {"type", {1, -1}},
        {"clock", {1, 1}},        {"set", {2, -1}},         {"hover", {1, 1}},        {"until", {3, -1}},
        {"ad", {1, 2}},
        {"pad", {1, 1}},          {"focus-lost", {0, 0}},
    };
    Script script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        // A '#' inside a word is text, so "type a#b" keeps all of it; only one at the start of the
        // line or after a blank or tab opens a comment.
        if (auto hash = line.find('#'); hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t'))
            line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        std::istringstream words(line);
        words >> c.verb;
        for (std::string w; words >> w;) c.args.push_back(w);
        // The line is trimmed, so the verb sits at its very start. Unlike args, rest keeps the
        // blanks between words as they were written, which matters for texts.
        c.rest = trim(line.substr(c.verb.size()));
        // Sets the message and returns nullopt, so that "return bad(...)" ends the whole parse;
        // commands gathered so far are dropped.
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": " + line;
            return std::nullopt;
        };
        auto it = arity.find(c.verb);
        if (it == arity.end()) return bad("unknown command '" + c.verb + "'");
        int n = int(c.args.size());
        // This comes before any look at args: the checks below index args[0] and args[1] relying
        // on the minimum count in the table.
        if (n < it->second.first || (it->second.second >= 0 && n > it->second.second))
            return bad("wrong number of arguments");
        // Each number is checked against its range now, so the run never meets one it cannot use.
        auto number = [&](const std::string& word, const NumberRange& range) {
            auto d = scriptNumber(word, range);
            // Numbers are kept in the order they are checked, and the runner reads them by
            // position: X is numbers[0] and Y is numbers[1].
            if (d) c.numbers.push_back(*d);
            return d.has_value();
        };
        auto needs = [&](const std::string& what, const NumberRange& range) {
            return bad(what + " needs " + describe(range));
        };
        if (c.verb == "frames" && !number(c.args[0], scriptRange::frames)) return needs("frames", scriptRange::frames);
        if (c.verb == "seconds" && !number(c.args[0], scriptRange::seconds)) return needs("seconds", scriptRange::seconds);
        if (c.verb == "until-log" || c.verb == "expect-log") {
            // A last word of digits after the text is until-log's frame limit.
            c.text = c.rest;
            // "until-log score 10 500" waits for "score 10" with a limit of 500. A single word is
            // always the text, so "until-log 42" looks for 42.
            if (c.verb == "until-log" && n > 1 && whole(c.args.back())) {
                if (!number(c.args.back(), scriptRange::logWait)) return needs("until-log's limit", scriptRange::logWait);
                c.text = trim(c.rest.substr(0, c.rest.rfind(c.args.back())));
            }
        }
        // touch-swipe shares the prefix but takes a direction, not a position, and is checked
        // below.
        if (c.verb.rfind("pointer-", 0) == 0 || (c.verb.rfind("touch-", 0) == 0 && c.verb != "touch-swipe")) {
            if (!number(c.args[0], scriptRange::pixels) || !number(c.args[1], scriptRange::pixels))
                return bad("needs X Y in screen pixels, each " + describe(scriptRange::pixels));
        }
        if (c.verb == "swipe" || c.verb == "touch-swipe") {
            if (c.args[0] != "left" && c.args[0] != "right") return bad("swipe left or right");
            if (n == 2 && !number(c.args[1], scriptRange::swipe))
                return bad("swipe length must be a number of pixels, " + describe(scriptRange::swipe));
        }
        if (c.verb == "network" && c.args[0] != "on" && c.args[0] != "off") return bad("network on or off");
        if (c.verb == "clock" && !clockShift(c.args[0])) return bad("clock +SECONDS or clock -SECONDS");
        if (c.verb == "until" && number(c.args[0], scriptRange::frames)) {
            // until N EXPR OP VALUE: at most N frames. From here on it reads as the check.
            if (n < 4) return bad("until N EXPR OP VALUE needs a check after its number of frames");
            c.limit = std::stol(c.args[0]);
            // With the count gone from both args and rest, EXPR comes first in each, as in expect;
            // the operator test below and the runner's compare rely on that.
            c.args.erase(c.args.begin());
            c.rest = trim(c.rest.substr(c.rest.find_first_of(blanks)));
        }
        if (std::string why; c.verb == "ad" && !checkAdCommand(c.args, why)) return bad(why);
        if (c.verb == "expect" || c.verb == "until") {
            static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
            bool known = false;
            for (const char* op : ops) known |= c.args[1] == op;
            if (!known) return bad(c.verb + " EXPR OP VALUE with OP one of == != < <= > >=");
            // A VALUE that reads as a number is compared as one, so it must be a finite one.
            std::string value = c.args.size() == 3 ? c.args[2] : std::string();
            double d;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), d);
            // from_chars moves p past a number even when it is too large, so "1e999" counts as
            // number-like and is refused by its error code. A word such as "true" stops at its
            // start and stays a text.
            bool numberLike = !value.empty() && p == value.data() + value.size();
            if (numberLike && (ec != std::errc() || !std::isfinite(d)))
                return bad("expect's VALUE " + value + " is not a finite number");
        }
        if ((c.verb == "press" || c.verb == "hover") && c.args[0].find('.') == std::string::npos)
            return bad(c.verb + " Class.method");
        // A colon marks the read-only kinds, such as active: or pos:, which name no field to
        // write.
        if (c.verb == "set" && (c.args[0].find('.') == std::string::npos || c.args[0].find(':') != std::string::npos))
            return bad("set Class.field VALUE");
        // The runner dereferences the button without testing it, so an unknown name must be
        // stopped here.
        if (c.verb == "pad" && !padButtonFromName(c.args[0])) return bad("pad left, right, south, east or start");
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
    // Puts the file before parseScript's own "line N: ..." message.
    if (!script) error = file.string() + ": " + error;
    return script;
}

}  // namespace rollway
