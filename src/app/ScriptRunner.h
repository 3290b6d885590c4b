#pragma once
// Plays a headless script against a running engine: input, frames and checks.
//
// A script in play is a coroutine that stops before each frame it needs; whoever drives it
// runs that frame and resumes it. run() drives it with engine.runFrame in a loop (headless,
// a scripted screenshot); the page drives it from the browser's animation frames.

#include <coroutine>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/ScriptVerbs.h"
#include "platform/input/Input.h"

namespace rollway {

class Engine;

// How a script ended: 0 it ran to its end, 1 a failed check (with the message).
struct ScriptResult {
    int status = 0;
    std::string failure;
};

class ScriptPlay {
public:
    struct promise_type {
        ScriptResult result;
        ScriptPlay get_return_object() { return ScriptPlay(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(ScriptResult r) { result = std::move(r); }
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    ScriptPlay(ScriptPlay&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    ScriptPlay& operator=(ScriptPlay&&) = delete;
    ~ScriptPlay() {
        if (handle_) handle_.destroy();
    }

    // Plays on up to the script's next frame: true when it waits for that frame to be run,
    // false once the script has ended (result()).
    bool resume() {
        if (!handle_ || handle_.done()) return false;
        handle_.resume();
        return !handle_.done();
    }
    bool ended() const { return !handle_ || handle_.done(); }
    // Only once ended().
    const ScriptResult& result() const { return handle_.promise().result; }

private:
    explicit ScriptPlay(Handle h) : handle_(h) {}
    Handle handle_;
};

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, float frameTime) : engine_(engine), frameTime_(frameTime) {}

    // 0 when the script ran to its end; 1 at the first failed check (message in `failure`).
    // Each command that acts on the game other than through its input (a `recorded` row of
    // ScriptVerbs.h) is told to the input (Input::outsideAction), so that a recording keeps it.
    int run(const Script& script, std::string& failure);

    // A replay takes a recorded command again inside a frame: a command that would run
    // frames then fails instead.
    void refuseFrames() { refuseFrames_ = true; }

    // The script as a coroutine (see ScriptPlay); `script` and the runner must outlive it. It
    // stops playing when the game quits or the system asks it to.
    ScriptPlay play(const Script& script);

    // The value of an inspector expression as the script prints it; nullopt if it cannot be read.
    std::optional<std::string> evaluate(const std::string& expr, std::string& why) const;

private:
    friend std::span<const ScriptVerb> scriptVerbs();

    // A check's outcome: it held, it did not (with the value seen), or it cannot be decided
    // (it cannot be read, or orders texts). `message` is the failure as a script reports it.
    struct CheckOutcome {
        enum class State { Held, NotHeld, Undecided } state = State::Held;
        std::string seen;
        std::string message;
    };
    CheckOutcome check(const ScriptCommand& c) const;
    bool mayRunFrame() const;

    // What each command does when played (the rows of ScriptVerbs.h).
    std::optional<InputFrames> pressOrHover(const ScriptCommand& c, std::string& why) const;
    std::optional<InputFrames> keyPress(const ScriptCommand& c, std::string& why) const;
    std::optional<InputFrames> pointAt(const ScriptCommand& c, std::string& why) const;
    std::optional<InputFrames> swipeAcross(const ScriptCommand& c, std::string& why) const;
    std::optional<InputFrames> typeText(const ScriptCommand& c, std::string& why) const;
    std::optional<InputFrames> padPress(const ScriptCommand& c, std::string& why) const;
    std::optional<InputFrames> loseFocus(const ScriptCommand& c, std::string& why) const;
    bool expectLog(const ScriptCommand& c, std::string& failure);
    bool printValue(const ScriptCommand& c, std::string& failure);
    bool expectHolds(const ScriptCommand& c, std::string& failure);
    bool setField(const ScriptCommand& c, std::string& failure);
    bool setNetwork(const ScriptCommand& c, std::string& failure);
    bool moveClock(const ScriptCommand& c, std::string& failure);
    bool adCommand(const ScriptCommand& c, std::string& failure);
    WaitStep runFrames(const ScriptCommand& c, WaitState& state, std::string& failure);
    WaitStep untilLog(const ScriptCommand& c, WaitState& state, std::string& failure);
    WaitStep untilHolds(const ScriptCommand& c, WaitState& state, std::string& failure);

    Engine& engine_;
    float frameTime_;
    std::size_t logStart_ = 0;
    bool refuseFrames_ = false;
};

}  // namespace rollway
