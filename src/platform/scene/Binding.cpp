/*
 * Turns a scene file's "Class.method" text into a checked call and later runs it. Loading proves
 * that the class, the method and the kind of argument fit, but keeps only the name. Each
 * `invoke()` therefore looks the method up again and picks a receiver that exists at that moment.
 */
#include "platform/scene/Binding.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rollway {

void Codec<Binding>::load(const DataValue& v, Binding& out, LoadContext& cx) {
    // The code below relies on `fail()` not returning: `cls` and `m` are used without a further
    // check.
    if (!v.isObject()) cx.fail("expected a binding {\"call\": \"Class.method\"}, found " + v.dump());
    for (const auto& k : v.keys())
        if (k != "call" && k != "arg" && k != "target") cx.fail("unknown binding key '" + k + "'");
    auto call = v.find("call");
    if (!call || !call->isString()) cx.fail("a binding needs \"call\": \"Class.method\"");
    out = Binding{};
    out.call = call->asString();
    auto dot = out.call.find('.');
    const ClassInfo* cls = dot == std::string::npos ? nullptr : ClassRegistry::find(out.call.substr(0, dot));
    if (!cls) cx.fail("binding '" + out.call + "' names no known class");
    const MethodInfo* m = cls->method(out.call.substr(dot + 1));
    if (!m) cx.fail("class " + cls->name + " has no named method '" + out.call.substr(dot + 1) + "'");
    if (auto arg = v.find("arg")) {
        if (arg->isBool()) out.arg = arg->asBool();
        else if (arg->isInteger()) out.arg = std::int32_t(arg->asInteger());
        else if (arg->isNumber()) out.arg = float(arg->asNumber());
        else if (arg->isString()) out.arg = arg->asString();
        else cx.fail("a binding argument is a number, true/false or a text");
        // A whole number also serves a float parameter.
        if (!m->accepts(out.arg) && std::holds_alternative<std::int32_t>(out.arg) && m->accepts(MethodArg{0.0f}))
            out.arg = float(std::get<std::int32_t>(out.arg));
    }
    if (!m->accepts(out.arg)) cx.fail("binding '" + out.call + "' has an argument of the wrong kind");
    if (auto target = v.find("target")) {
        Codec<ObjectRef>::load(*target, out.target, cx);
        out.hasTarget = bool(out.target);
    }
}

bool Binding::invoke(const Engine& engine) const {
    auto dot = call.find('.');
    const ClassInfo* cls = ClassRegistry::find(call.substr(0, dot));
    if (!cls) return false;
    const MethodInfo* m = cls->method(call.substr(dot + 1));
    if (!m) return false;
    Behaviour* receiver = nullptr;
    if (hasTarget) {
        // Takes the target's first behaviour of exactly this class. If the target is gone or has
        // none, the call is not passed to another object.
        if (Object* o = target.get())
            for (auto& b : o->behaviours())
                if (&b->classInfo() == cls) { receiver = b.get(); break; }
    } else {
        Behaviour* registered = cls->instance ? cls->instance() : nullptr;
        // A registered instance may have outlived its object, so it is used only while alive;
        // otherwise the engine is searched by class name.
        receiver = registered && registered->alive() ? registered : engine.findByClass(cls->name);
    }
    if (!receiver) {
        Log::info("binding: nobody answers " + call);
        return false;
    }
    m->call(*receiver, arg);
    return true;
}

}  // namespace rollway
