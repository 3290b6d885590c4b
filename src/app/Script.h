#pragma once
// Headless scripts: one command a line, '#' starts a comment. The project's test interface:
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
    std::string rest;                // everything after the verb, trimmed (until: after its N)
    long limit = -1;                 // until: the frames it may wait; -1: bounded by real time
};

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
