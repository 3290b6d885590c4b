#pragma once
// Every command a headless script knows, in one table: its name, how many words it takes,
// what kind of step it is, whether a recording keeps it, the check of its words when the
// script is read, and what playing it does. The parser, the player and the recorder all
// read this table; a new command is one row.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace rollway {

struct ScriptCommand;
class ScriptRunner;

// Playing a command is giving input over one frame or more, a step that runs no frame, or
// running frames until it is done.
enum class VerbKind { Input, Instant, Wait };

// A command's input: one group of events for each frame it runs.
using InputFrames = std::vector<std::vector<InputEvent>>;

// Where a wait stands after a look, before the frame it may need.
enum class WaitStep { Done, Waiting, Failed };
struct WaitState {
    long frames = 0;                                   // frames run for it so far
    std::chrono::steady_clock::time_point started;     // when it began, in real time
};

struct ScriptVerb {
    std::string_view name;
    int minArgs = 0;
    int maxArgs = 0;          // -1: any number of words
    VerbKind kind = VerbKind::Instant;
    // It acts on the game other than through its input, running no frame of its own for
    // that: a recording keeps it, to take it again where it was.
    bool recorded = false;
    // A wait the game's end cuts short fails ("until"); a count of frames just ends.
    bool mustFinish = false;
    // Its words and numbers, checked when the script is read (numbers go to `numbers`);
    // false with `why`. Null: its number of words is all there is to check.
    bool (*check)(ScriptCommand& c, std::string& why) = nullptr;
    // What playing it does, one of these by kind. A failure is the whole message, its line first.
    std::optional<InputFrames> (ScriptRunner::*input)(const ScriptCommand& c, std::string& why) const = nullptr;
    bool (ScriptRunner::*instant)(const ScriptCommand& c, std::string& failure) = nullptr;
    WaitStep (ScriptRunner::*wait)(const ScriptCommand& c, WaitState& state, std::string& failure) = nullptr;
};

std::span<const ScriptVerb> scriptVerbs();
// The row of that name; null for a word no script may start a line with.
const ScriptVerb* findScriptVerb(std::string_view name);

}  // namespace rollway
