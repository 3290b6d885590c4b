/*
 * Checks the words of each script command when a script is read, and ties each command name to the
 * ScriptRunner method that plays it. A check function takes the split words, leaves what it worked
 * out in the same ScriptCommand (numbers, text, limit) and returns false with a reason when the
 * words do not fit. The checks index the words directly, so the word counts in a command's row
 * must have been enforced before its check is called. The static table at the end joins names,
 * counts, checks and methods, and lookups hand out pointers into it.
 */
#include "app/ScriptVerbs.h"

#include <charconv>
#include <cmath>

#include "app/AdScript.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"

namespace rollway {
namespace {

// The word as a number of `range`, kept in the command's numbers; false when it is not one.
bool number(ScriptCommand& c, const std::string& word, const NumberRange& range) {
    // Nothing is pushed when the word is refused, so a caller can try a word as a number and then
    // read it as something else, as checkUntil does.
    auto d = scriptNumber(word, range);
    if (d) c.numbers.push_back(*d);
    return d.has_value();
}

// Returns false in every case, so that `number(...) || needs(...)` fills in the reason and fails
// in one expression.
bool needs(const std::string& what, const NumberRange& range, std::string& why) {
    why = what + " needs " + describe(range);
    return false;
}

bool refuse(const std::string& what, std::string& why) {
    why = what;
    return false;
}

bool checkFrames(ScriptCommand& c, std::string& why) {
    return number(c, c.args[0], scriptRange::frames) || needs("frames", scriptRange::frames, why);
}

bool checkSeconds(ScriptCommand& c, std::string& why) {
    return number(c, c.args[0], scriptRange::seconds) || needs("seconds", scriptRange::seconds, why);
}

bool checkExpectLog(ScriptCommand& c, std::string&) {
    c.text = c.rest;
    return true;
}

bool checkUntilLog(ScriptCommand& c, std::string& why) {
    // A last word of digits after the text is the frame limit.
    c.text = c.rest;
    // With a single word there is no limit to split off: `until-log 300` waits for the text "300".
    if (c.args.size() > 1 && wholeNumberText(c.args.back())) {
        // A last word of digits outside the range fails the command; it does not fall back to
        // being part of the text.
        if (!number(c, c.args.back(), scriptRange::logWait)) return needs("until-log's limit", scriptRange::logWait, why);
        // Searching from the end finds the limit itself even when the same digits occur earlier:
        // `300 coins 300` leaves the text "300 coins".
        c.text = trimBlanks(c.rest.substr(0, c.rest.rfind(c.args.back())));
    }
    return true;
}

bool checkPoint(ScriptCommand& c, std::string& why) {
    // X is pushed before Y, so the numbers hold them in that order.
    if (number(c, c.args[0], scriptRange::pixels) && number(c, c.args[1], scriptRange::pixels)) return true;
    return refuse("needs X Y in screen pixels, each " + describe(scriptRange::pixels), why);
}

bool checkSwipe(ScriptCommand& c, std::string& why) {
    if (c.args[0] != "left" && c.args[0] != "right") return refuse("swipe left or right", why);
    // The length is optional; without it the numbers stay empty, which is how the playing side can
    // tell that none was given.
    if (c.args.size() == 2 && !number(c, c.args[1], scriptRange::swipe))
        return refuse("swipe length must be a number of pixels, " + describe(scriptRange::swipe), why);
    return true;
}

bool checkNetwork(ScriptCommand& c, std::string& why) {
    return c.args[0] == "on" || c.args[0] == "off" || refuse("network on or off", why);
}

bool checkClock(ScriptCommand& c, std::string& why) {
    // Only tests that the shift can be read. The value is not kept, so the word itself stays in
    // the arguments for the playing step.
    return clockShift(c.args[0]).has_value() || refuse("clock +SECONDS or clock -SECONDS", why);
}

bool checkAd(ScriptCommand& c, std::string& why) { return checkAdCommand(c.args, why); }

bool checkPad(ScriptCommand& c, std::string& why) {
    return padButtonFromName(c.args[0]).has_value() || refuse("pad left, right, south, east or start", why);
}

bool checkHook(ScriptCommand& c, std::string& why) {
    // Only the dot is looked for; whether such a class or method exists is not known at this
    // point.
    return c.args[0].find('.') != std::string::npos || refuse(c.verb + " Class.method", why);
}

bool checkSet(ScriptCommand& c, std::string& why) {
    if (c.args[0].find('.') != std::string::npos && c.args[0].find(':') == std::string::npos) return true;
    return refuse("set Class.field VALUE", why);
}

// EXPR OP VALUE: a known operator, and a VALUE that reads as a number a finite one (it is
// compared as a number then).
bool checkComparison(ScriptCommand& c, std::string& why) {
    // Comparing a std::string with each entry compares the characters, so the operator must match
    // in full: "=" or "=>" is refused.
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
    bool known = false;
    for (const char* op : ops) known |= c.args[1] == op;
    if (!known) return refuse(c.verb + " EXPR OP VALUE with OP one of == != < <= > >=", why);
    // A VALUE of several words leaves this empty, which skips the number test below, so it passes
    // as text.
    std::string value = c.args.size() == 3 ? c.args[2] : std::string();
    double d;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), d);
    // The whole word must be consumed to count as a number: "12abc" stops after "12" and stays
    // text.
    bool numberLike = !value.empty() && p == value.data() + value.size();
    // The error code is tested first because d is left unset when parsing fails. "1e999" is
    // refused by its range error, while "inf" and "nan" parse and are refused by isfinite.
    if (numberLike && (ec != std::errc() || !std::isfinite(d))) return refuse("expect's VALUE " + value + " is not a finite number", why);
    return true;
}

bool checkUntil(ScriptCommand& c, std::string& why) {
    // A first word that reads as a frame count is taken as the limit, even if it was meant as the
    // expression: `until 5 > 3` has too few words left and is refused.
    if (number(c, c.args[0], scriptRange::frames)) {
        // until N EXPR OP VALUE: at most N frames. From here on it reads as the check.
        if (c.args.size() < 4) return refuse("until N EXPR OP VALUE needs a check after its number of frames", why);
        c.limit = std::stol(c.args[0]);
        // The limit has to be taken before this erase. For `until 600 Ball.x > 3`, limit becomes
        // 600, the arguments become Ball.x, >, 3 and rest becomes "Ball.x > 3", the same shape as
        // without a limit.
        c.args.erase(c.args.begin());
        c.rest = trimBlanks(c.rest.substr(c.rest.find_first_of(scriptBlanks)));
    }
    return checkComparison(c, why);
}

}  // namespace

std::span<const ScriptVerb> scriptVerbs() {
    using R = ScriptRunner;
    using K = VerbKind;
    // Each row sets the one method pointer that matches its kind; fields left out take the
    // defaults in ScriptVerb, and those named must follow its declaration order. Where rows share
    // a method, such as the six pointAt rows, it can tell them apart only by the command it
    // receives.
    static const ScriptVerb verbs[] = {
        {.name = "frames", .minArgs = 1, .maxArgs = 1, .kind = K::Wait, .check = checkFrames, .wait = &R::runFrames},
        {.name = "seconds", .minArgs = 1, .maxArgs = 1, .kind = K::Wait, .check = checkSeconds, .wait = &R::runFrames},
        {.name = "until-log", .minArgs = 1, .maxArgs = -1, .kind = K::Wait, .mustFinish = true, .check = checkUntilLog,
         .wait = &R::untilLog},
        {.name = "until", .minArgs = 3, .maxArgs = -1, .kind = K::Wait, .recorded = true, .mustFinish = true,
         .check = checkUntil, .wait = &R::untilHolds},
        {.name = "expect-log", .minArgs = 1, .maxArgs = -1, .kind = K::Instant, .check = checkExpectLog,
         .instant = &R::expectLog},
        {.name = "press", .minArgs = 1, .maxArgs = 1, .kind = K::Input, .check = checkHook, .input = &R::pressOrHover},
        {.name = "hover", .minArgs = 1, .maxArgs = 1, .kind = K::Input, .recorded = true, .check = checkHook,
         .input = &R::pressOrHover},
        {.name = "key", .minArgs = 1, .maxArgs = 1, .kind = K::Input, .input = &R::keyPress},
        {.name = "pointer-down", .minArgs = 2, .maxArgs = 2, .kind = K::Input, .check = checkPoint, .input = &R::pointAt},
        {.name = "pointer-move", .minArgs = 2, .maxArgs = 2, .kind = K::Input, .check = checkPoint, .input = &R::pointAt},
        {.name = "pointer-up", .minArgs = 2, .maxArgs = 2, .kind = K::Input, .check = checkPoint, .input = &R::pointAt},
        {.name = "touch-began", .minArgs = 2, .maxArgs = 2, .kind = K::Input, .check = checkPoint, .input = &R::pointAt},
        {.name = "touch-moved", .minArgs = 2, .maxArgs = 2, .kind = K::Input, .check = checkPoint, .input = &R::pointAt},
        {.name = "touch-ended", .minArgs = 2, .maxArgs = 2, .kind = K::Input, .check = checkPoint, .input = &R::pointAt},
        {.name = "swipe", .minArgs = 1, .maxArgs = 2, .kind = K::Input, .check = checkSwipe, .input = &R::swipeAcross},
        {.name = "touch-swipe", .minArgs = 1, .maxArgs = 2, .kind = K::Input, .check = checkSwipe,
         .input = &R::swipeAcross},
        {.name = "type", .minArgs = 1, .maxArgs = -1, .kind = K::Input, .input = &R::typeText},
        {.name = "pad", .minArgs = 1, .maxArgs = 1, .kind = K::Input, .check = checkPad, .input = &R::padPress},
        {.name = "focus-lost", .minArgs = 0, .maxArgs = 0, .kind = K::Input, .input = &R::loseFocus},
        {.name = "print", .minArgs = 1, .maxArgs = 1, .kind = K::Instant, .instant = &R::printValue},
        {.name = "expect", .minArgs = 3, .maxArgs = -1, .kind = K::Instant, .check = checkComparison,
         .instant = &R::expectHolds},
        {.name = "set", .minArgs = 2, .maxArgs = -1, .kind = K::Instant, .recorded = true, .check = checkSet,
         .instant = &R::setField},
        {.name = "network", .minArgs = 1, .maxArgs = 1, .kind = K::Instant, .check = checkNetwork,
         .instant = &R::setNetwork},
        {.name = "clock", .minArgs = 1, .maxArgs = 1, .kind = K::Instant, .recorded = true, .check = checkClock,
         .instant = &R::moveClock},
        {.name = "ad", .minArgs = 1, .maxArgs = 2, .kind = K::Instant, .recorded = true, .check = checkAd,
         .instant = &R::adCommand},
    };
    // The span takes its length from the array, so a new row needs no count changed, and it stays
    // valid after the return because the table is static.
    return verbs;
}

const ScriptVerb* findScriptVerb(std::string_view name) {
    // Names must match in full, so "until" does not find the "until-log" row. Iterating by
    // reference matters: the address returned is that of the table's row, not of a copy.
    for (const ScriptVerb& v : scriptVerbs())
        if (v.name == name) return &v;
    return nullptr;
}

}  // namespace rollway
