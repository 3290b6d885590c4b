#pragma once
// The one table per behaviour class: its designer-set fields and its named methods. The
// scene loader, button bindings, delayed calls and the headless inspector all read it.
//
//   class splash : public Behaviour {
//       ROLLWAY_BEHAVIOUR(splash)
//   public:
//       static void describe(Describe<splash>& d) { d.method("load_Mainmenu", &splash::load_Mainmenu); }
//   };
//   ROLLWAY_REGISTER(splash)   // in the .cpp

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/scene/Codec.h"

namespace rollway {

class Behaviour;

// Aims the references one field of `owner` holds at the objects of one template copy.
using FieldAim = std::function<void(void* owner, CopyObjects copy)>;

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const DataValue&, LoadContext&)> load;
    std::function<std::string(const void* owner)> print;
    // For reference fields: the object referred to (dead handle otherwise).
    std::function<ObjectRef(const void* owner)> objectOf;
    // For loadable fields: copies the value from one owner to another (a template copy).
    std::function<void(const void* from, void* to)> copy;
    // For fields whose values may hold references: where they point within a template being
    // compiled, as a step for each copy. An empty step when the value holds none.
    std::function<FieldAim(const void* owner, const ObjectNumbers&)> aim;
};

template <class T> struct RefTraits { static ObjectRef object(const T&) { return {}; } static constexpr bool isRef = false; };
template <> struct RefTraits<ObjectRef> { static ObjectRef object(const ObjectRef& r) { return r; } static constexpr bool isRef = true; };
template <class U> struct RefTraits<Ref<U>> { static ObjectRef object(const Ref<U>& r) { return r.gameObject(); } static constexpr bool isRef = true; };

// Builder for the field list of a behaviour or of a plain data record.
template <class Owner>
class Fields {
public:
    explicit Fields(std::vector<FieldInfo>& out) : out_(out) {}

    template <class T>
    Fields& field(const char* name, T Owner::*member) {
        FieldInfo f;
        f.name = name;
        f.load = [member](void* o, const DataValue& v, LoadContext& cx) {
            Codec<T>::load(v, static_cast<Owner*>(o)->*member, cx);
        };
        f.print = [member](const void* o) { return Codec<T>::print(static_cast<const Owner*>(o)->*member); };
        if constexpr (RefTraits<T>::isRef)
            f.objectOf = [member](const void* o) { return RefTraits<T>::object(static_cast<const Owner*>(o)->*member); };
        f.copy = [member](const void* from, void* to) {
            static_cast<Owner*>(to)->*member = static_cast<const Owner*>(from)->*member;
        };
        if constexpr (Aimable<T>)
            f.aim = [member](const void* o, const ObjectNumbers& numbers) -> FieldAim {
                Aim<T> a = Codec<T>::aim(static_cast<const Owner*>(o)->*member, numbers);
                if (!a) return {};
                return [member, a = std::move(a)](void* owner, CopyObjects copy) {
                    a(static_cast<Owner*>(owner)->*member, copy);
                };
            };
        out_.push_back(std::move(f));
        return *this;
    }

    // A static data member (the shared counters): readable by the inspector, never loaded.
    template <class T>
    Fields& shared(const char* name, T* member) {
        FieldInfo f;
        f.name = name;
        f.print = [member](const void*) { return Codec<T>::print(*member); };
        out_.push_back(std::move(f));
        return *this;
    }

protected:
    std::vector<FieldInfo>& out_;
};

const FieldInfo* findField(const std::vector<FieldInfo>& fields, const std::string& name);
void loadRecord(const std::vector<FieldInfo>& fields, void* owner, const DataValue& v, LoadContext& cx,
                const std::string& what);
std::string printRecord(const std::vector<FieldInfo>& fields, const void* owner);
// The steps that aim every reference field of `owner` at a copy's objects; empty if none.
FieldAim aimFields(const std::vector<FieldInfo>& fields, const void* owner, const ObjectNumbers& numbers);

// Plain data records (a catalogue entry, a level layout) are described like behaviours.
template <class T>
concept Record = requires(Fields<T>& f) { T::describe(f); };

template <Record T>
struct Codec<T> {
    static const std::vector<FieldInfo>& table() {
        static const std::vector<FieldInfo> fields = [] {
            std::vector<FieldInfo> out;
            Fields<T> f(out);
            T::describe(f);
            return out;
        }();
        return fields;
    }
    static void load(const DataValue& v, T& out, LoadContext& cx) { loadRecord(table(), &out, v, cx, "record"); }
    static std::string print(const T& r) { return printRecord(table(), &r); }
    static Aim<T> aim(const T& r, const ObjectNumbers& numbers) {
        FieldAim a = aimFields(table(), &r, numbers);
        if (!a) return {};
        return [a = std::move(a)](T& value, CopyObjects copy) { a(&value, copy); };
    }
};

// An argument given to a named method by a button binding or a delayed call.
using MethodArg = std::variant<std::monostate, std::int32_t, float, bool, std::string>;

struct MethodInfo {
    std::string name;
    std::function<void(Behaviour&, const MethodArg&)> call;
    // Whether `arg` suits the method's parameter (none, or one of the kinds above).
    std::function<bool(const MethodArg&)> accepts;
};

struct ClassInfo {
    std::string name;
    std::function<std::shared_ptr<Behaviour>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::function<Behaviour*()> instance;       // the static instance field, if any
    std::function<void()> resetInstance;
    // Sets a behaviour of this class to what another of it holds, settings and run state,
    // allocating nothing once the first has grown (a kept copy laid again). Empty for a
    // class that cannot be assigned: copies of templates that hold it are never kept.
    std::function<void(Behaviour& to, const Behaviour& from)> layAgain;
    // Which per-frame hooks the class overrides: the engine calls only those that do.
    bool hasPhysicsStep = true, hasFrame = true, hasAfterFrame = true;

    const FieldInfo* field(const std::string& n) const { return findField(fields, n); }
    const MethodInfo* method(const std::string& n) const;
};

// Every described class, by name. Filled by ROLLWAY_REGISTER before main runs.
class ClassRegistry {
public:
    static const ClassInfo* find(const std::string& name);
    static void add(ClassInfo* info);
    static std::vector<const ClassInfo*> all();
    // Clears every static instance field: an engine shutting down leaves no stale managers.
    static void resetInstances();
};

template <class P> struct ArgOf { using type = std::decay_t<P>; };

template <class T>
class Describe : public Fields<T> {
public:
    Describe(ClassInfo& info) : Fields<T>(info.fields), info_(info) {}

    template <class F>
    Describe& field(const char* name, F T::*member) {
        Fields<T>::field(name, member);
        return *this;
    }
    template <class F>
    Describe& shared(const char* name, F* member) {
        Fields<T>::shared(name, member);
        return *this;
    }

    template <class R>
    Describe& method(const char* name, R (T::*m)()) {
        info_.methods.push_back({name, [m](Behaviour& b, const MethodArg&) { (static_cast<T&>(b).*m)(); },
                                 [](const MethodArg& a) { return std::holds_alternative<std::monostate>(a); }});
        return *this;
    }

    template <class R, class P>
    Describe& method(const char* name, R (T::*m)(P)) {
        using A = std::decay_t<P>;
        static_assert(std::is_same_v<A, std::int32_t> || std::is_same_v<A, float> || std::is_same_v<A, bool> ||
                          std::is_same_v<A, std::string>,
                      "named methods take nothing, an int, a float, a bool or a string");
        info_.methods.push_back({name,
                                 [m](Behaviour& b, const MethodArg& a) {
                                     if (auto* v = std::get_if<A>(&a)) (static_cast<T&>(b).*m)(*v);
                                 },
                                 [](const MethodArg& a) { return std::holds_alternative<A>(a); }});
        return *this;
    }

    Describe& instance(StaticInstance<T>* field) {
        info_.instance = [field]() -> Behaviour* { return field->get(); };
        info_.resetInstance = [field] { field->reset(); };
        return *this;
    }

private:
    ClassInfo& info_;
};

template <class T>
struct ClassRegistrar {
    ClassInfo info;
    ClassRegistrar() {
        info.name = T::className();
        info.create = [] { return std::make_shared<T>(); };
        // A hook left as Behaviour's has Behaviour's member-pointer type.
        using Hook = void (Behaviour::*)();
        info.hasPhysicsStep = !std::is_same_v<decltype(&T::physicsStep), Hook>;
        info.hasFrame = !std::is_same_v<decltype(&T::frame), Hook>;
        info.hasAfterFrame = !std::is_same_v<decltype(&T::afterFrame), Hook>;
        if constexpr (std::is_copy_assignable_v<T>)
            info.layAgain = [](Behaviour& to, const Behaviour& from) {
                static_cast<T&>(to) = static_cast<const T&>(from);
            };
        Describe<T> d(info);
        T::describe(d);
        ClassRegistry::add(&info);
    }
};

}  // namespace rollway

// Inside a behaviour class: its name and its table.
#define ROLLWAY_BEHAVIOUR(T)                                              \
public:                                                                   \
    static const char* className() { return #T; }                        \
    static const ::rollway::ClassInfo& classTable();                     \
    const ::rollway::ClassInfo& classInfo() const override { return classTable(); } \
                                                                          \
private:

// In the class's .cpp: adds the class to the registry.
#define ROLLWAY_REGISTER(T)                                               \
    namespace {                                                           \
    ::rollway::ClassRegistrar<T> registrar_##T;                           \
    }                                                                     \
    const ::rollway::ClassInfo& T::classTable() { return registrar_##T.info; }
