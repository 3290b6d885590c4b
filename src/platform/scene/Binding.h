#pragma once
// A call by name that a scene file sets up: "Class.method", an optional argument, and an
// optional target object (default: the class's registered instance, else its first live
// behaviour). Buttons, timers and text fields carry lists of them; they go through the
// class's table of named methods, like delayed calls.
//
// Scene file: {"call": "gameManager.retryLevel", "arg": 2, "target": {"object": "Path"}}.
// Loading checks the class, the method and the argument's kind.

#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Engine;

struct Binding {
    std::string call;
    ObjectRef target;
    MethodArg arg;
    bool hasTarget = false;

    // Runs the bound method; false if there is nobody to call (logged).
    bool invoke(const Engine& engine) const;
    bool operator==(const Binding& o) const { return call == o.call; }
};

template <>
struct Codec<Binding> {
    static void load(const DataValue& v, Binding& out, LoadContext& cx);
    static std::string print(const Binding& b) { return b.call; }
    // A template copy's binding aims at the copy's own target object.
    static Aim<Binding> aim(const Binding& b, const ObjectNumbers& numbers) {
        Aim<ObjectRef> target = Codec<ObjectRef>::aim(b.target, numbers);
        if (!target) return {};
        return [target = std::move(target)](Binding& value, CopyObjects copy) { target(value.target, copy); };
    }
};

}  // namespace rollway
