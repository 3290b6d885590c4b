/*
 * Plays a parsed script against a running engine and reports the first failure. run walks the
 * commands and execute carries out each one: input verbs push events into the engine's Input and
 * then run a frame, while set, clock, network and ad act directly and run none. Checks go through
 * evaluate, which turns an expression into text, and compare, which weighs that text against the
 * expected one. frame refuses to run once a quit is asked for. Argument counts and numbers are not
 * checked again, so commands must come from parseScript.
 */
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
#include "platform/device/Device.h"
#include "platform/scene/FieldText.h"
#include "platform/input/Input.h"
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

// Tells run which commands to report to Input::outsideAction. A verb not in the list counts as
// outside, so a new verb that acts only through input events must be added to it.
bool ScriptRunner::outsideOfInput(const std::string& verb) {
    static const char* const through[] = {
        "frames",      "seconds",     "until-log", "expect-log",  "press",       "key",   "pointer-down",
        "pointer-move", "pointer-up", "touch-began", "touch-moved", "touch-ended", "swipe", "touch-swipe",
        "type",        "print",       "expect",    "network",     "pad",         "focus-lost",
    };
    for (const char* v : through)
        if (verb == v) return false;
    return true;
}

bool ScriptRunner::frame() {
    // The tests come before the frame, so false means that no frame was run. A quit asked for
    // during a frame is seen at the next call.
    if (refuseFrames_ || engine_.quitRequested() || quitSignal()) return false;
    engine_.runFrame(frameTime_);
    return true;
}

bool ScriptRunner::frames(long n) {
    for (long i = 0; i < n; ++i)
        if (!frame()) return false;
    return true;
}

std::optional<std::string> ScriptRunner::evaluate(const std::string& expr, std::string& why) const {
    if (expr == "scene") return std::to_string(engine_.currentScene());
    if (expr.rfind("prefs:", 0) == 0) return engine_.prefs().printed(expr.substr(6));
    if (isAudioExpression(expr)) return evaluateAudio(expr, why);
    if (isAdExpression(expr)) return evaluateAd(engine_, expr, why);
    if (expr.rfind("count:", 0) == 0) return std::to_string(countNamed(engine_, expr.substr(6)));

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
    // Without a dot, substr takes the whole path as the class name; the only form that allows this
    // is pos:Class, the position of the owner itself.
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
    // The field is looked up before the owner is tested, so a misspelt name is an error even while
    // no such object exists.
    const FieldInfo* f = cls->field(fieldName);
    if (!f) {
        why = "class " + className + " has no field '" + fieldName + "'";
        return std::nullopt;
    }
    if (!owner) return std::string("<none>");
    if (kind.empty()) return f->print(owner);
    // Only fields that refer to a scene object have objectOf; the kinds below need that object,
    // not the field's own value.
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

// Finds VALUE by searching rest for the operator from the end of EXPR on, so rest must begin with
// EXPR, as the parser leaves it. From "prefs:name == a b" the expected text is "a b". False covers
// both an expression that cannot be evaluated and a check that does not hold.
bool ScriptRunner::compare(const ScriptCommand& c, std::string& failure) const {
    const std::string& expr = c.args[0];
    const std::string& op = c.args[1];
    // VALUE is the rest of the line after the operator (texts may hold blanks).
    std::string expected = c.rest.substr(c.rest.find(op, expr.size()) + op.size());
    expected.erase(0, expected.find_first_not_of(" \t"));
    std::string why;
    auto seen = evaluate(expr, why);
    if (!seen) {
        failure = "line " + std::to_string(c.line) + ": expect " + expr + ": " + why;
        return false;
    }
    bool ok;
    // Numbers are compared only when both sides read as one, so "10" equals "10.0" but "10" and
    // "ten" are compared as texts.
    auto a = asNumber(*seen), b = asNumber(expected);
    if (a && b) {
        double x = *a, y = *b;
        // The comparison is exact, with no tolerance: a field that prints 0.30000001 is not ==
        // 0.3.
        ok = op == "==" ? x == y : op == "!=" ? x != y : op == "<" ? x < y : op == "<=" ? x <= y : op == ">" ? x > y : x >= y;
    } else if (op == "==" || op == "!=") {
        // Both sides of the outer == are truth values: equal texts satisfy "==", and differing
        // ones satisfy "!=".
        ok = (*seen == expected) == (op == "==");
    } else {
        failure = "line " + std::to_string(c.line) + ": expect " + expr + " " + op + " " + expected +
                  ": cannot order non-numbers (saw " + *seen + ")";
        return false;
    }
    if (!ok)
        failure = "line " + std::to_string(c.line) + ": expect " + expr + " " + op + " " + expected + " failed: saw " + *seen;
    return ok;
}

// Returns false with the failure set when a command fails. A quit that cuts short the frames of an
// input verb, or of frames and seconds, is not a failure: their results are ignored.
bool ScriptRunner::execute(const ScriptCommand& c, std::string& failure) {
    const std::string& v = c.verb;
    auto fail = [&](const std::string& why) {
        failure = "line " + std::to_string(c.line) + ": " + v + " " + c.rest + ": " + why;
        return false;
    };
    // The parser checked every number against its range (Script.h).
    auto xy = [&] { return Vec2{float(c.numbers[0]), float(c.numbers[1])}; };
    Input& in = engine_.input();

    if (v == "frames") {
        frames(long(c.numbers[0]));
    } else if (v == "seconds") {
        // Part of a frame counts as a whole one: at 60 frames a second, 0.11 s is about 6.6 frames
        // and runs 7. The small subtraction keeps an excess of up to a millionth of a frame, left
        // by the division, from adding another.
        frames(long(std::ceil(c.numbers[0] / double(frameTime_) - 1e-6)));
    } else if (v == "until-log" || v == "expect-log") {
        const std::string& text = c.text;
        // Without a limit the wait is 600 frames, ten seconds of game time at 60 frames a second.
        long limit = c.numbers.empty() ? 600 : long(c.numbers[0]);
        if (v == "expect-log") {
            if (!Log::containsSince(text, logStart_)) return fail("no such log line was written");
            return true;
        }
        // The log is looked at before each frame, so a line already written since the script began
        // passes without running one. With a limit of 600, the last look comes after the 600th
        // frame.
        for (long i = 0; !Log::containsSince(text, logStart_); ++i) {
            if (i >= limit) return fail("not written within " + std::to_string(limit) + " frames");
            // A stop asked for by the system ends the wait without failure, and run then leaves
            // the script; a game that quits by itself before the line appears has failed the
            // check.
            if (!frame()) return quitSignal() ? true : fail("the game quit first");
        }
    } else if (v == "press") {
        UiSystem* ui = engine_.system<UiSystem>();
        if (!ui) return fail("the game has no UI installed");
        // Layout runs first so that the click point reflects the interface as it stands now, not
        // as it was at an earlier layout.
        ui->layout();
        auto point = ui->clickPoint(c.args[0]);
        if (!point) return fail("no active, interactable button bound to it is on screen");
        Vec2 at = *point;
        // Press and release go into separate frames, so the game meets them one after the other.
        // Both use the point found before the press, even if the button moves in between.
        in.push({InputEvent::Kind::PointerDown, at});
        frame();
        in.push({InputEvent::Kind::PointerUp, at});
        frame();
    } else if (v == "key") {
        auto key = keyFromName(c.args[0]);
        // The parser does not check key names, so a wrong one shows up only when the script
        // reaches this command.
        if (!key) return fail("unknown key");
        InputEvent e(InputEvent::Kind::KeyDown);
        e.key = *key;
        in.push(e);
        frame();
    } else if (v == "pointer-down" || v == "pointer-move" || v == "pointer-up") {
        auto kind = v == "pointer-down" ? InputEvent::Kind::PointerDown
                    : v == "pointer-move" ? InputEvent::Kind::PointerMove : InputEvent::Kind::PointerUp;
        in.push({kind, xy()});
        frame();
    } else if (v == "touch-began" || v == "touch-moved" || v == "touch-ended") {
        auto kind = v == "touch-began" ? InputEvent::Kind::TouchBegan
                    : v == "touch-moved" ? InputEvent::Kind::TouchMoved : InputEvent::Kind::TouchEnded;
        in.push({kind, xy()});
        frame();
    } else if (v == "swipe" || v == "touch-swipe") {
        // A drag across the middle of the screen over a few frames, as a thumb would.
        float length = c.numbers.empty() ? 200.0f : float(c.numbers[0]);
        float dir = c.args[0] == "right" ? 1.0f : -1.0f;
        Vec2 mid = in.screenSize() * 0.5f;
        // The drag is centred: 200 pixels to the right on a screen 540 wide run from x 170 to 370,
        // and to the left from 370 to 170.
        Vec2 from{mid.x - dir * length * 0.5f, mid.y};
        bool touch = v == "touch-swipe";
        in.push({touch ? InputEvent::Kind::TouchBegan : InputEvent::Kind::PointerDown, from});
        frame();
        for (int i = 1; i <= swipeFrames; ++i) {
            // Each move covers a sixth of the length, about 33 pixels of 200. The last one already
            // reaches the end point, so the release below happens there without a further jump.
            Vec2 p{from.x + dir * length * float(i) / swipeFrames, mid.y};
            in.push({touch ? InputEvent::Kind::TouchMoved : InputEvent::Kind::PointerMove, p});
            frame();
        }
        in.push({touch ? InputEvent::Kind::TouchEnded : InputEvent::Kind::PointerUp, {from.x + dir * length, mid.y}});
        frame();
    } else if (v == "pad") {
        InputEvent e(InputEvent::Kind::PadDown);
        e.pad = *padButtonFromName(c.args[0]);
        in.push(e);
        frame();
    } else if (v == "focus-lost") {
        in.push(InputEvent(InputEvent::Kind::FocusLost));
        frame();
    } else if (v == "type") {
        InputEvent e(InputEvent::Kind::Text);
        // The whole text goes in as one event, with its inner blanks kept, and not letter by
        // letter.
        e.text = c.rest;
        in.push(e);
        frame();
    } else if (v == "print") {
        std::string why;
        auto value = evaluate(c.args[0], why);
        if (!value) return fail(why);
        std::cout << c.args[0] << " = " << *value << std::endl;
    } else if (v == "expect") {
        return compare(c, failure);
    } else if (v == "until") {
        // Waits for something outside the game (a server going away): frames a millisecond
        // apart until the check holds, for at most 30 s of real time.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!compare(c, failure)) {
            if (std::chrono::steady_clock::now() > end) return fail("did not hold within 30 s: " + failure);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!frame()) return quitSignal() ? true : fail("the game quit first");
        }
        // The checks that did not hold yet each left a message in failure; it is cleared because
        // the command has succeeded.
        failure.clear();
    } else if (v == "set") {
        // Class.field VALUE, where VALUE is the rest of the line.
        const std::string& path = c.args[0];
        auto dot = path.find('.');
        const ClassInfo* cls = ClassRegistry::find(path.substr(0, dot));
        if (!cls) return fail("no class '" + path.substr(0, dot) + "'");
        const FieldInfo* f = cls->field(path.substr(dot + 1));
        if (!f) return fail("class " + cls->name + " has no field '" + path.substr(dot + 1) + "'");
        const Behaviour* owner = ownerOf(engine_, *cls);
        if (!owner || !owner->alive()) return fail("no live " + cls->name);
        // rest begins with the path, so the value starts right after it and may hold blanks
        // itself.
        std::string value = c.rest.substr(c.rest.find(path) + path.size());
        value.erase(0, value.find_first_not_of(" \t"));
        std::string why;
        // ownerOf hands out a const pointer because evaluate only reads; this is the one place
        // that writes to the behaviour.
        if (!setFieldFromText(*f, const_cast<Behaviour&>(*owner), value, why)) return fail(why);
    } else if (v == "network") {
        Device::of(engine_).network().setReachable(c.args[0] == "on");
    } else if (v == "clock") {
        // The device's local clock moves against the machine's; shifts add up.
        LocalClock& clock = Device::of(engine_).clock();
        // Starts from the present offset, so "clock +3600" followed by "clock -3600" cancel out.
        // The parser has already proved that clockShift gives a value.
        double ticks = double(clock.offset()) + *clockShift(c.args[0]) * double(LocalClock::ticksPerSecond);
        // The parser bounds a single shift, but several can add up, so the sum is tested here. The
        // bound also keeps llround well inside 64 bits, whose limit is about 9.2e18.
        if (std::fabs(ticks) > 3.2e18) return fail("moves the clock more than ten thousand years");
        clock.setOffset(std::int64_t(std::llround(ticks)));
    } else if (v == "ad") {
        // Between frames: what it sets off reaches the game in the next one.
        std::string why;
        if (!runAdCommand(engine_, c.args, why)) return fail(why);
    }
    return true;
}

// Returns 0 when the script ends or the system asks to quit, and 1 at the first failed command,
// after which no other is run.
int ScriptRunner::run(const Script& script, std::string& failure) {
    // What the script looks for is watched from its start, so a look costs nothing however
    // long the run, and a line from long ago still counts.
    logStart_ = Log::history().size();
    // All texts are registered before the first command runs, so a line written early is still
    // found by a check far down the script.
    for (const auto& c : script.commands)
        if (c.verb == "until-log" || c.verb == "expect-log") Log::watch(c.text);
    for (const auto& c : script.commands) {
        if (quitSignal()) break;   // the system asked to quit: the rest of the script is not played
        if (!execute(c, failure)) return 1;
        // Reached only when the command succeeded, and after its effect has taken place. The text
        // handed over is the command as written, such as "set Class.field 3".
        if (outsideOfInput(c.verb)) engine_.input().outsideAction(c.rest.empty() ? c.verb : c.verb + " " + c.rest);
    }
    return 0;
}

}  // namespace rollway
