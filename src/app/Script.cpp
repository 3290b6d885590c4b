#include "app/Script.h"

#include "app/AdScript.h"
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/input/Input.h"

namespace rollway {
namespace {

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool isNumber(const std::string& s, bool whole) {
    if (s.empty()) return false;
    double d;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, d);
    if (ec != std::errc() || p != end) return false;
    return !whole || s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::optional<double> clockShift(const std::string& arg) {
    if (arg.size() < 2 || (arg[0] != '+' && arg[0] != '-')) return std::nullopt;
    std::string number = arg.substr(1);
    if (!isNumber(number, false) || number.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    double seconds = std::stod(number);
    // Ten thousand years either way is more than the clock's calendar holds.
    if (seconds > 3.2e11) return std::nullopt;
    return arg[0] == '-' ? -seconds : seconds;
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
        if (auto hash = line.find('#'); hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t'))
            line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        std::istringstream words(line);
        words >> c.verb;
        for (std::string w; words >> w;) c.args.push_back(w);
        c.rest = trim(line.substr(c.verb.size()));
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": " + line;
            return std::nullopt;
        };
        auto it = arity.find(c.verb);
        if (it == arity.end()) return bad("unknown command '" + c.verb + "'");
        int n = int(c.args.size());
        if (n < it->second.first || (it->second.second >= 0 && n > it->second.second))
            return bad("wrong number of arguments");
        if ((c.verb == "frames") && !isNumber(c.args[0], true)) return bad("frames needs a whole number");
        if (c.verb == "seconds" && (!isNumber(c.args[0], false) || std::stod(c.args[0]) < 0))
            return bad("seconds needs a number");
        if (c.verb.rfind("pointer-", 0) == 0 || c.verb.rfind("touch-", 0) == 0) {
            if (c.verb != "touch-swipe" && (!isNumber(c.args[0], false) || !isNumber(c.args[1], false)))
                return bad("needs X Y in screen pixels");
        }
        if (c.verb == "swipe" || c.verb == "touch-swipe") {
            if (c.args[0] != "left" && c.args[0] != "right") return bad("swipe left or right");
            if (n == 2 && !isNumber(c.args[1], false)) return bad("swipe length must be a number of pixels");
        }
        if (c.verb == "network" && c.args[0] != "on" && c.args[0] != "off") return bad("network on or off");
        if (c.verb == "clock" && !clockShift(c.args[0])) return bad("clock +SECONDS or clock -SECONDS");
        if (c.verb == "until" && isNumber(c.args[0], true)) {
            // until N EXPR OP VALUE: at most N frames. From here on it reads as the check.
            if (n < 4) return bad("until N EXPR OP VALUE needs a check after its number of frames");
            c.limit = std::stol(c.args[0]);
            c.args.erase(c.args.begin());
            c.rest = trim(c.rest.substr(c.rest.find_first_of(" \t")));
        }
        if (std::string why; c.verb == "ad" && !checkAdCommand(c.args, why)) return bad(why);
        if (c.verb == "expect" || c.verb == "until") {
            static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
            bool known = false;
            for (const char* op : ops) known |= c.args[1] == op;
            if (!known) return bad(c.verb + " EXPR OP VALUE with OP one of == != < <= > >=");
        }
        if ((c.verb == "press" || c.verb == "hover") && c.args[0].find('.') == std::string::npos)
            return bad(c.verb + " Class.method");
        if (c.verb == "set" && (c.args[0].find('.') == std::string::npos || c.args[0].find(':') != std::string::npos))
            return bad("set Class.field VALUE");
        if (c.verb == "pad" && !padButtonFromName(c.args[0])) return bad("pad left, right, south, east or start");
        script.commands.push_back(std::move(c));
    }
    return script;
}

std::optional<Script> readScript(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "script " + file.string() + " cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto script = parseScript(text.str(), error);
    if (!script) error = file.string() + ": " + error;
    return script;
}

}  // namespace rollway
