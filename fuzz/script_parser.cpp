// Fuzzes the headless script parser: the input is a script's text. A script is refused
// with the line at fault ("line N: ..."), or every number it holds is finite and within
// its command's range; no exception escapes and nothing crashes.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Script.h"

using namespace rollway;

namespace {

bool within(double v, const NumberRange& r) { return std::isfinite(v) && v >= r.low && v <= r.high; }

void checkNumbers(const ScriptCommand& c) {
    auto all = [&](const NumberRange& r) {
        for (double v : c.numbers)
            if (!within(v, r)) std::abort();
    };
    if (c.verb == "frames") all(scriptRange::frames);
    else if (c.verb == "seconds") all(scriptRange::seconds);
    else if (c.verb == "until-log") all(scriptRange::logWait);
    else if (c.verb == "until") all(scriptRange::frames);   // until N EXPR OP VALUE
    else if (c.verb == "swipe" || c.verb == "touch-swipe") all(scriptRange::swipe);
    else if (c.verb.rfind("pointer-", 0) == 0 || c.verb.rfind("touch-", 0) == 0) all(scriptRange::pixels);
    else if (!c.numbers.empty()) std::abort();   // no other command holds a number the runner reads
    if (c.verb == "clock") {
        auto shift = clockShift(c.args.at(0));
        if (!shift || !std::isfinite(*shift) || std::fabs(*shift) > scriptRange::clockSeconds.high) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = parseScript(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    for (const ScriptCommand& c : script->commands) checkNumbers(c);
    return 0;
}
