#include "app/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/AdScript.h"
#include "app/AudioInspect.h"
#include "platform/core/Log.h"
#include "platform/core/QuitSignals.h"
#include "platform/core/Workers.h"
#include "platform/device/Device.h"
#include "platform/scene/FieldText.h"
#include "platform/input/Input.h"
#include "platform/render/SceneLighting.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace rollway {
namespace {

// A printed value or an expected one, compared as a number when it reads as a finite one.
std::optional<double> asNumber(const std::string& s) {
    double d;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// The owner of `Class.field`: the class's static instance, else its first live behaviour.
const Behaviour* ownerOf(const Engine& engine, const ClassInfo& cls) {
    // The result may be null when the class has neither an instance nor a live behaviour, so
    // callers must test it. evaluate and set both choose the owner here, so a set and a later
    // expect look for it in the same way.
    if (cls.instance)
        if (Behaviour* b = cls.instance()) return b;
    return engine.findByClass(cls.name);
}

// The moves between a swipe's press and its release, one a frame; with those two a swipe runs
// eight frames.
constexpr int swipeFrames = 6;

// Live objects of that name, anywhere in the scene (effects and other copies no field names).
int countNamed(const Engine& engine, const std::string& name) {
    int n = 0;
    auto walk = [&](auto& self, const Object* o) -> void {
        // A dying object is skipped along with everything below it. Inactive objects are still
        // counted, as nothing here asks whether they are active.
        if (o->dying()) return;
        n += o->name() == name;
        for (const Object* c : o->children()) self(self, c);
    };
    for (const Object* root : engine.roots()) walk(walk, root);
    return n;
}

}  // namespace

bool ScriptRunner::mayRunFrame() const { return !refuseFrames_ && !engine_.quitRequested() && !quitSignal(); }

std::optional<std::string> ScriptRunner::evaluate(const std::string& expr, std::string& why) const {
    if (expr == "scene") return std::to_string(engine_.currentScene());
    if (expr.rfind("prefs:", 0) == 0) return engine_.prefs().printed(expr.substr(6));
    if (isAudioExpression(expr)) return evaluateAudio(expr, why);
    if (isAdExpression(expr)) return evaluateAd(engine_, expr, why);
    if (expr.rfind("count:", 0) == 0) return std::to_string(countNamed(engine_, expr.substr(6)));
    if (expr.rfind("lighting:", 0) == 0) {
        // The light, sky and fog that draw: the first active lighting, else the defaults.
        static const SceneLighting defaults;
        const SceneLighting* drawn = activeLighting(engine_);
        const FieldInfo* f = SceneLighting::classTable().field(expr.substr(9));
        if (!f) {
            why = "SceneLighting has no field '" + expr.substr(9) + "'";
            return std::nullopt;
        }
        return f->print(drawn ? drawn : &defaults);
    }

    std::string kind;
    std::string path = expr;
    if (auto colon = expr.find(':'); colon != std::string::npos) {
        kind = expr.substr(0, colon);
        path = expr.substr(colon + 1);
        if (kind != "active" && kind != "pos" && kind != "sprite" && kind != "interactable") {
            why = "unknown expression kind '" + kind + "'";
            return std::nullopt;
        }
    }
    auto dot = path.find('.');
    std::string className = path.substr(0, dot);
    const ClassInfo* cls = ClassRegistry::find(className);
    if (!cls) {
        why = "no class '" + className + "'";
        return std::nullopt;
    }
    const Behaviour* owner = ownerOf(engine_, *cls);
    if (dot == std::string::npos) {
        if (kind != "pos") {
            why = "expected Class.field";
            return std::nullopt;
        }
        if (!owner || !owner->alive()) return std::string("<none>");
        return Codec<Vec3>::print(owner->object()->position());
    }
    std::string fieldName = path.substr(dot + 1);
    const FieldInfo* f = cls->field(fieldName);
    if (!f) {
        why = "class " + className + " has no field '" + fieldName + "'";
        return std::nullopt;
    }
    if (!owner) return std::string("<none>");
    if (kind.empty()) return f->print(owner);
    if (!f->objectOf) {
        why = className + "." + fieldName + " is not a reference to a scene object";
        return std::nullopt;
    }
    ObjectRef target = f->objectOf(owner);
    if (kind == "active") return std::string(target.activeInHierarchy() ? "true" : "false");
    if (kind == "sprite" || kind == "interactable") {
        // An image's picture (a button's own image), or a button's interactable flag.
        if (!target) return std::string("<none>");
        if (kind == "sprite") {
            if (const Image* image = target->find<Image>()) return image->sprite;
            why = className + "." + fieldName + " has no image on its object";
            return std::nullopt;
        }
        if (const Button* button = target->find<Button>()) return std::string(button->interactable ? "true" : "false");
        why = className + "." + fieldName + " is not a button";
        return std::nullopt;
    }
    if (!target) return std::string("<none>");
    return Codec<Vec3>::print(target.position());
}

ScriptRunner::CheckOutcome ScriptRunner::check(const ScriptCommand& c) const {
    using State = CheckOutcome::State;
    const std::string& expr = c.args[0];
    const std::string& op = c.args[1];
    // VALUE is the rest of the line after the operator (texts may hold blanks).
    std::string expected = c.rest.substr(c.rest.find(op, expr.size()) + op.size());
    expected.erase(0, expected.find_first_not_of(" \t"));
    const std::string said = "line " + std::to_string(c.line) + ": expect " + expr;
    std::string why;
    auto seen = evaluate(expr, why);
    if (!seen) return {State::Undecided, {}, said + ": " + why};
    bool ok;
    auto a = asNumber(*seen), b = asNumber(expected);
    if (a && b) {
        double x = *a, y = *b;
        ok = op == "==" ? x == y : op == "!=" ? x != y : op == "<" ? x < y : op == "<=" ? x <= y : op == ">" ? x > y : x >= y;
    } else if (op == "==" || op == "!=") {
        ok = (*seen == expected) == (op == "==");
    } else {
        return {State::Undecided, *seen, said + " " + op + " " + expected + ": cannot order non-numbers (saw " + *seen + ")"};
    }
    if (ok) return {};
    return {State::NotHeld, *seen, said + " " + op + " " + expected + " failed: saw " + *seen};
}

namespace {

// "line N: VERB REST: WHY", as a failed command reports itself.
std::string failedAt(const ScriptCommand& c, const std::string& why) {
    return "line " + std::to_string(c.line) + ": " + c.verb + " " + c.rest + ": " + why;
}

bool fail(const ScriptCommand& c, const std::string& why, std::string& failure) {
    failure = failedAt(c, why);
    return false;
}

}  // namespace

// Input. The parser checked every number against its range (ScriptVerbs.cpp).

std::optional<InputFrames> ScriptRunner::pressOrHover(const ScriptCommand& c, std::string& why) const {
    UiSystem* ui = engine_.system<UiSystem>();
    if (!ui) {
        why = "the game has no UI installed";
        return std::nullopt;
    }
    ui->layout();
    auto point = ui->clickPoint(c.args[0]);
    if (!point) {
        why = "no active, interactable button bound to it is on screen";
        return std::nullopt;
    }
    using Kind = InputEvent::Kind;
    // Hovering: the pointer comes to rest on the button, nothing pressed (a parked mouse).
    if (c.verb == "hover") return InputFrames{{{Kind::PointerMove, *point}}};
    return InputFrames{{{Kind::PointerDown, *point}}, {{Kind::PointerUp, *point}}};
}

std::optional<InputFrames> ScriptRunner::keyPress(const ScriptCommand& c, std::string& why) const {
    auto key = keyFromName(c.args[0]);
    if (!key) {
        why = "unknown key";
        return std::nullopt;
    }
    InputEvent e(InputEvent::Kind::KeyDown);
    e.key = *key;
    return InputFrames{{e}};
}

std::optional<InputFrames> ScriptRunner::pointAt(const ScriptCommand& c, std::string&) const {
    using Kind = InputEvent::Kind;
    static const std::pair<std::string_view, Kind> kinds[] = {
        {"pointer-down", Kind::PointerDown}, {"pointer-move", Kind::PointerMove}, {"pointer-up", Kind::PointerUp},
        {"touch-began", Kind::TouchBegan},   {"touch-moved", Kind::TouchMoved},   {"touch-ended", Kind::TouchEnded},
    };
    Kind kind = Kind::PointerMove;
    for (const auto& [verb, k] : kinds)
        if (c.verb == verb) kind = k;
    return InputFrames{{{kind, Vec2{float(c.numbers[0]), float(c.numbers[1])}}}};
}

std::optional<InputFrames> ScriptRunner::swipeAcross(const ScriptCommand& c, std::string&) const {
    // A drag across the middle of the screen over a few frames, as a thumb would.
    using Kind = InputEvent::Kind;
    float length = c.numbers.empty() ? 200.0f : float(c.numbers[0]);
    float dir = c.args[0] == "right" ? 1.0f : -1.0f;
    Vec2 mid = engine_.input().screenSize() * 0.5f;
    Vec2 from{mid.x - dir * length * 0.5f, mid.y};
    bool touch = c.verb == "touch-swipe";
    InputFrames frames{{{touch ? Kind::TouchBegan : Kind::PointerDown, from}}};
    for (int i = 1; i <= swipeFrames; ++i) {
        Vec2 p{from.x + dir * length * float(i) / swipeFrames, mid.y};
        frames.push_back({{touch ? Kind::TouchMoved : Kind::PointerMove, p}});
    }
    frames.push_back({{touch ? Kind::TouchEnded : Kind::PointerUp, {from.x + dir * length, mid.y}}});
    return frames;
}

std::optional<InputFrames> ScriptRunner::typeText(const ScriptCommand& c, std::string&) const {
    InputEvent e(InputEvent::Kind::Text);
    e.text = c.rest;
    return InputFrames{{e}};
}

std::optional<InputFrames> ScriptRunner::padPress(const ScriptCommand& c, std::string&) const {
    InputEvent e(InputEvent::Kind::PadDown);
    e.pad = *padButtonFromName(c.args[0]);
    return InputFrames{{e}};
}

std::optional<InputFrames> ScriptRunner::loseFocus(const ScriptCommand&, std::string&) const {
    return InputFrames{{InputEvent(InputEvent::Kind::FocusLost)}};
}

// Instant: these run no frame.

bool ScriptRunner::expectLog(const ScriptCommand& c, std::string& failure) {
    return Log::containsSince(c.text, logStart_) || fail(c, "no such log line was written", failure);
}

bool ScriptRunner::printValue(const ScriptCommand& c, std::string& failure) {
    std::string why;
    auto value = evaluate(c.args[0], why);
    if (!value) return fail(c, why, failure);
    std::cout << c.args[0] << " = " << *value << std::endl;
    return true;
}

bool ScriptRunner::expectHolds(const ScriptCommand& c, std::string& failure) {
    CheckOutcome outcome = check(c);
    failure = outcome.message;
    return outcome.state == CheckOutcome::State::Held;
}

bool ScriptRunner::setField(const ScriptCommand& c, std::string& failure) {
    // Class.field VALUE, where VALUE is the rest of the line.
    const std::string& path = c.args[0];
    auto dot = path.find('.');
    const ClassInfo* cls = ClassRegistry::find(path.substr(0, dot));
    if (!cls) return fail(c, "no class '" + path.substr(0, dot) + "'", failure);
    const FieldInfo* f = cls->field(path.substr(dot + 1));
    if (!f) return fail(c, "class " + cls->name + " has no field '" + path.substr(dot + 1) + "'", failure);
    const Behaviour* owner = ownerOf(engine_, *cls);
    if (!owner || !owner->alive()) return fail(c, "no live " + cls->name, failure);
    std::string value = c.rest.substr(c.rest.find(path) + path.size());
    value.erase(0, value.find_first_not_of(" \t"));
    std::string why;
    return setFieldFromText(*f, const_cast<Behaviour&>(*owner), value, why) || fail(c, why, failure);
}

bool ScriptRunner::setNetwork(const ScriptCommand& c, std::string&) {
    Device::of(engine_).network().setReachable(c.args[0] == "on");
    return true;
}

bool ScriptRunner::moveClock(const ScriptCommand& c, std::string& failure) {
    // The device's local clock moves against the machine's; shifts add up.
    LocalClock& clock = Device::of(engine_).clock();
    double ticks = double(clock.offset()) + *clockShift(c.args[0]) * double(LocalClock::ticksPerSecond);
    if (std::fabs(ticks) > 3.2e18) return fail(c, "moves the clock more than ten thousand years", failure);
    clock.setOffset(std::int64_t(std::llround(ticks)));
    return true;
}

bool ScriptRunner::adCommand(const ScriptCommand& c, std::string& failure) {
    // Between frames: what it sets off reaches the game in the next one.
    std::string why;
    return runAdCommand(engine_, c.args, why) || fail(c, why, failure);
}

// Waits: a look before each frame they need.

WaitStep ScriptRunner::runFrames(const ScriptCommand& c, WaitState& state, std::string&) {
    long n = c.verb == "frames" ? long(c.numbers[0]) : long(std::ceil(c.numbers[0] / double(frameTime_) - 1e-6));
    return state.frames >= n ? WaitStep::Done : WaitStep::Waiting;
}

WaitStep ScriptRunner::untilLog(const ScriptCommand& c, WaitState& state, std::string& failure) {
    if (Log::containsSince(c.text, logStart_)) return WaitStep::Done;
    long limit = c.numbers.empty() ? 600 : long(c.numbers[0]);
    if (state.frames < limit) return WaitStep::Waiting;
    failure = failedAt(c, "not written within " + std::to_string(limit) + " frames");
    return WaitStep::Failed;
}

WaitStep ScriptRunner::untilHolds(const ScriptCommand& c, WaitState& state, std::string& failure) {
    using State = CheckOutcome::State;
    CheckOutcome outcome = check(c);
    if (outcome.state == State::Held) return WaitStep::Done;
    if (c.limit < 0) {
        // Waits for something outside the game (a server going away): frames a millisecond
        // apart until the check holds, for at most 30 s of real time.
        if (std::chrono::steady_clock::now() > state.started + std::chrono::seconds(30)) {
            failure = failedAt(c, "did not hold within 30 s: " + outcome.message);
            return WaitStep::Failed;
        }
        // A page's frames come apart anyway, and its one thread must not sleep.
        if (hasWorkerThreads()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return WaitStep::Waiting;
    }
    // Frames of the game until the check holds, the frame that makes it hold included; one
    // that cannot be decided is no use waiting for.
    if (outcome.state == State::Undecided) {
        failure = outcome.message;
        return WaitStep::Failed;
    }
    if (state.frames < c.limit) return WaitStep::Waiting;
    failure = failedAt(c, "did not hold within " + std::to_string(c.limit) + " frames: saw " + outcome.seen);
    return WaitStep::Failed;
}

ScriptPlay ScriptRunner::play(const Script& script) {
    // What the script looks for is watched from its start, so a look costs nothing however
    // long the run, and a line from long ago still counts.
    logStart_ = Log::history().size();
    for (const auto& c : script.commands)
        if (c.verb == "until-log" || c.verb == "expect-log") Log::watch(c.text);
    Input& in = engine_.input();
    for (const auto& c : script.commands) {
        if (quitSignal()) break;   // the system asked to quit: the rest of the script is not played
        const ScriptVerb& verb = *findScriptVerb(c.verb);   // the parser knew it
        std::string failure;
        switch (verb.kind) {
        case VerbKind::Input: {
            std::string why;
            auto input = (this->*verb.input)(c, why);
            if (!input) co_return ScriptResult{1, failedAt(c, why)};
            for (auto& group : *input) {
                for (auto& e : group) in.push(std::move(e));
                if (!mayRunFrame()) break;
                co_await std::suspend_always{};
            }
            break;
        }
        case VerbKind::Instant:
            if (!(this->*verb.instant)(c, failure)) co_return ScriptResult{1, failure};
            break;
        case VerbKind::Wait:
            for (WaitState state{0, std::chrono::steady_clock::now()};; ++state.frames) {
                WaitStep step = (this->*verb.wait)(c, state, failure);
                if (step == WaitStep::Done) break;
                if (step == WaitStep::Failed) co_return ScriptResult{1, failure};
                if (!mayRunFrame()) {
                    // The system's quit ends the script at the next command; the game's own
                    // end fails what had to finish.
                    if (verb.mustFinish && !quitSignal()) co_return ScriptResult{1, failedAt(c, "the game quit first")};
                    break;
                }
                co_await std::suspend_always{};
            }
            break;
        }
        // A recording keeps what acts on the game besides its input.
        if (verb.recorded) engine_.input().outsideAction(c.rest.empty() ? c.verb : c.verb + " " + c.rest);
    }
    co_return ScriptResult{};
}

int ScriptRunner::run(const Script& script, std::string& failure) {
    ScriptPlay playing = play(script);
    while (playing.resume()) engine_.runFrame(frameTime_);
    failure = playing.result().failure;
    return playing.result().status;
}

}  // namespace rollway
