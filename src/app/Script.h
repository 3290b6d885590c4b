#pragma once
// Headless scripts: one command a line, '#' starts a comment. The project's test interface
// (each command's row, with its checks and what it does: ScriptVerbs.h):
//   frames N | seconds S | until-log TEXT [N] | expect-log TEXT | press Class.method
//   key NAME | pointer-down|pointer-move|pointer-up X Y | touch-began|touch-moved|touch-ended X Y
//   swipe left|right [PIXELS] | touch-swipe left|right [PIXELS]
//   type TEXT | print EXPR | expect EXPR OP VALUE | network on|off
//   clock +SECONDS | clock -SECONDS | pad left|right|south|east|start | focus-lost
//   ad finish | ad close | ad fail KIND | ad unload KIND   (KIND: banner, interstitial, rewarded)
//   hover Class.method | until [N] EXPR OP VALUE (N: at most N frames; none: at most 30 s of real time)
//   set Class.field VALUE
// EXPR: Class.field, active:Class.field, pos:Class.field, pos:Class, sprite:Class.field,
//       interactable:Class.field, prefs:KEY, scene, count:NAME, lighting:FIELD,
//       playing:NAME (an effect), music (the music source's clip and state),
//       ad:card, ad:banner, ad:loaded:KIND (the house ads).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rollway {

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;   // split on blanks
    std::string rest;                // everything after the verb, trimmed
    std::vector<double> numbers;     // the numeric arguments, in order, each checked against its range
    std::string text;                // until-log and expect-log: the text to look for
    long limit = -1;                 // until: the frames it may wait; -1: bounded by real time
};

// Where a script's number may lie. A number is decimal, finite and read whole; `finest`
// above 0 refuses anything but 0 below it.
struct NumberRange {
    double low, high;
    bool whole = false;
    double finest = 0;
};
namespace scriptRange {
inline constexpr NumberRange frames{0, 10'000'000, true};     // about 46 hours of game at 60 frames a second
inline constexpr NumberRange seconds{0, 10'000, false, 0.001};
inline constexpr NumberRange logWait{1, 10'000'000, true};    // until-log's limit, in frames
inline constexpr NumberRange pixels{-10'000, 10'000};         // pointer and touch positions
inline constexpr NumberRange swipe{0, 10'000};                // a swipe's length in pixels
inline constexpr NumberRange clockSeconds{0, 3.2e11};         // ten thousand years, the calendar's reach
}  // namespace scriptRange

// What parts a line's words: the blanks a stream reads words between.
inline constexpr const char* scriptBlanks = " \t\r\v\f";
std::string trimBlanks(const std::string& s);
// Digits only, at least one.
bool wholeNumberText(const std::string& s);

// The number `text` writes, or nullopt when it is not one or lies outside `range`.
std::optional<double> scriptNumber(const std::string& text, const NumberRange& range);
// The range in words: "a whole number from 0 to 10000000".
std::string describe(const NumberRange& range);

struct Script {
    std::vector<ScriptCommand> commands;
};

// The seconds of "clock +S" / "clock -S": an explicit sign and a plain number.
std::optional<double> clockShift(const std::string& arg);

// Parses and checks every line. On error returns nullopt with "line N: ..." in `error`.
std::optional<Script> parseScript(const std::string& text, std::string& error);
// Reads and parses a script file; on error `error` names the file and what is wrong.
std::optional<Script> readScript(const std::filesystem::path& file, std::string& error);

}  // namespace rollway
