#pragma once
// How each kind of designer-set field is read from a scene file and printed for the
// headless inspector. One specialisation per value kind; records (plain data structs with
// a static describe()) and arrays compose from these.
//
// A kind that can hold references to scene objects also says, with aim(), where its
// references point within a compiled template, so that every copy of the template gets
// them aimed at its own objects (see Prototype.h).

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Colour.h"
#include "platform/math/Vec.h"
#include "platform/scene/Data.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Template.h"

namespace rollway {

template <class T>
struct Codec;

std::string printNumber(double value);
// Whether a file's number fits a float (finite, within its largest magnitude).
inline bool floatRange(double value) { return std::fabs(value) <= double(std::numeric_limits<float>::max()); }

// --- references in template copies ------------------------------------------------------
// The objects of a template being compiled, numbered depth first from its root.
class ObjectNumbers {
public:
    static constexpr std::uint32_t none = 0xffffffffu;
    virtual ~ObjectNumbers() = default;
    // The number of `object`; `none` for null or an object outside the template.
    virtual std::uint32_t numberOf(const Object* object) const = 0;
};
// One copy's objects, by the same numbers. Empty: aim every reference at nothing.
using CopyObjects = std::span<Object* const>;
inline Object* objectAt(CopyObjects copy, std::uint32_t number) {
    return number < copy.size() ? copy[number] : nullptr;
}
// Aims the references a value holds at the objects of one copy. Empty: nothing to aim.
template <class T>
using Aim = std::function<void(T& value, CopyObjects copy)>;
// The kinds whose values may hold references.
template <class T>
concept Aimable = requires(const T& value, const ObjectNumbers& numbers) {
    { Codec<T>::aim(value, numbers) } -> std::same_as<Aim<T>>;
};

template <>
struct Codec<bool> {
    static void load(const DataValue& v, bool& out, LoadContext& cx) {
        if (!v.isBool()) cx.fail("expected true or false, found " + v.dump());
        out = v.asBool();
    }
    static std::string print(bool v) { return v ? "true" : "false"; }
};

template <>
struct Codec<std::int32_t> {
    static void load(const DataValue& v, std::int32_t& out, LoadContext& cx) {
        if (!v.isInteger()) cx.fail("expected a whole number, found " + v.dump());
        std::int64_t i = v.asInteger();
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
            cx.fail("number out of range: " + v.dump());
        out = std::int32_t(i);
    }
    static std::string print(std::int32_t v) { return std::to_string(v); }
};

template <>
struct Codec<float> {
    static void load(const DataValue& v, float& out, LoadContext& cx) {
        if (!v.isNumber()) cx.fail("expected a number, found " + v.dump());
        if (!floatRange(v.asNumber())) cx.fail("number out of a float's range: " + v.dump());
        out = float(v.asNumber());
    }
    static std::string print(float v) { return printNumber(v); }
};

template <>
struct Codec<std::string> {
    static void load(const DataValue& v, std::string& out, LoadContext& cx) {
        if (!v.isString()) cx.fail("expected a text, found " + v.dump());
        out = v.asString();
    }
    static std::string print(const std::string& v) { return v; }
};

void loadFloats(const DataValue& v, float* out, int count, LoadContext& cx);

template <>
struct Codec<Vec2> {
    static void load(const DataValue& v, Vec2& out, LoadContext& cx) { loadFloats(v, &out.x, 2, cx); }
    static std::string print(Vec2 v) { return printNumber(v.x) + " " + printNumber(v.y); }
};

template <>
struct Codec<Vec3> {
    static void load(const DataValue& v, Vec3& out, LoadContext& cx) { loadFloats(v, &out.x, 3, cx); }
    static std::string print(Vec3 v) {
        return printNumber(v.x) + " " + printNumber(v.y) + " " + printNumber(v.z);
    }
};

// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
template <>
struct Codec<Colour> {
    static void load(const DataValue& v, Colour& out, LoadContext& cx);
    static std::string print(Colour c);
};

// References are {"object": "Root/Child"} or null.
std::string referencedPath(const DataValue& v, LoadContext& cx);

template <>
struct Codec<ObjectRef> {
    static void load(const DataValue& v, ObjectRef& out, LoadContext& cx) {
        std::string path = referencedPath(v, cx);
        out = path.empty() ? ObjectRef() : ObjectRef(cx.resolveObject(path));
    }
    static std::string print(const ObjectRef& r) { return r ? r.name() : "<none>"; }
    static Aim<ObjectRef> aim(const ObjectRef& r, const ObjectNumbers& numbers) {
        if (!r) return {};
        std::uint32_t at = numbers.numberOf(r.get());
        return [at](ObjectRef& value, CopyObjects copy) {
            Object* o = objectAt(copy, at);
            value = o ? o->ref() : ObjectRef();
        };
    }
};

template <class T>
struct Codec<Ref<T>> {
    static void load(const DataValue& v, Ref<T>& out, LoadContext& cx) {
        std::string path = referencedPath(v, cx);
        if (path.empty()) { out = Ref<T>(); return; }
        Object* o = cx.resolveObject(path);
        T* b = o->find<T>();
        if (!b) cx.fail("object '" + path + "' carries no " + T::className());
        out = Ref<T>(b);
    }
    static std::string print(const Ref<T>& r) { return r ? r.get()->inspect() : "<none>"; }
    static Aim<Ref<T>> aim(const Ref<T>& r, const ObjectNumbers& numbers) {
        if (!r) return {};
        std::uint32_t at = numbers.numberOf(r.gameObject().get());
        return [at](Ref<T>& value, CopyObjects copy) {
            Object* o = objectAt(copy, at);
            value = Ref<T>(o ? o->find<T>() : nullptr);
        };
    }
};

// Templates are {"template": "name"} or null.
template <>
struct Codec<TemplateRef> {
    static void load(const DataValue& v, TemplateRef& out, LoadContext& cx);
    static std::string print(const TemplateRef& t) { return t ? t.name() : "<none>"; }
};

template <class T>
struct Codec<std::vector<T>> {
    static void load(const DataValue& v, std::vector<T>& out, LoadContext& cx) {
        if (!v.isArray()) cx.fail("expected a list, found " + v.dump());
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) Codec<T>::load(v.at(i), out[i], cx);
    }
    static std::string print(const std::vector<T>& list) {
        std::string s = "[";
        for (std::size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + Codec<T>::print(list[i]);
        return s + "]";
    }
    static Aim<std::vector<T>> aim(const std::vector<T>& list, const ObjectNumbers& numbers)
        requires Aimable<T>
    {
        std::vector<std::pair<std::size_t, Aim<T>>> steps;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (Aim<T> a = Codec<T>::aim(list[i], numbers)) steps.emplace_back(i, std::move(a));
        if (steps.empty()) return {};
        return [steps = std::move(steps)](std::vector<T>& value, CopyObjects copy) {
            for (const auto& [i, a] : steps)
                if (i < value.size()) a(value[i], copy);
        };
    }
};

}  // namespace rollway
