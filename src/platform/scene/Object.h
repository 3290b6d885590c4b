#pragma once
// A scene object: name, tag, active flag, transform (local position, rotation and scale
// under an optional parent, with ordered children) and a list of behaviours. Objects are
// made and destroyed through the Engine; game code holds them by ObjectRef across frames.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ObjectRef.h"

namespace rollway {

class Engine;
class Prototype;
struct KeptCopy;

class Object {
public:
    Object(Engine& engine, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- identity ---------------------------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    ObjectRef ref() const { return ObjectRef(this); }
    Engine& engine() const { return engine_; }
    std::uint64_t serial() const { return serial_; }  // creation order

    // --- activation ----------------------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Showing an object for the first time runs "created" on its behaviours.
    void setActive(bool active);

    // --- transform -------------------------------------------------------------------------------
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; moved(); }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q; moved(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; moved(); }
    // When this object's own transform (or its parent) last changed, on a clock shared by
    // all objects. A copy of an object's world transform taken at transformClock() stays
    // right while no object up its parent chain has a later stamp (the renderer's cache).
    std::uint64_t transformStamp() const { return transformStamp_; }
    static std::uint64_t transformClock() { return transformClock_; }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 lossyScale() const;
    // A point in this object's space, in world space.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    Object* findChild(std::string_view name) const;
    Object* root();
    // Reparents, keeping the world position when `keepWorld` (null parent: a root object).
    void setParent(Object* parent, bool keepWorld = true);

    // --- behaviours ---------------------------------------------------------------------------------
    const std::vector<std::shared_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    template <class T>
    T* find() const {
        for (const auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    // This object's or the first found in its subtree, depth first, active or not.
    template <class T>
    T* findInChildren() const {
        if (T* t = find<T>()) return t;
        for (Object* c : children_)
            if (T* t = c->findInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* findInParents() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->find<T>()) return t;
        return nullptr;
    }
    // Adds a behaviour at run time; it is created at once if this object is active.
    template <class T>
    T& add() {
        auto b = std::make_shared<T>();
        T& ref = *b;
        attach(std::move(b));
        return ref;
    }
    void attach(std::shared_ptr<Behaviour> behaviour);

    // --- where it came from -------------------------------------------------------------------
    // The compiled template this object is a copy of, and its number there (0: the copy's
    // root); null for an object a scene file or code made.
    const Prototype* madeFrom() const { return madeFrom_; }
    std::uint32_t copyNumber() const { return copyNumber_; }

    // --- lifetime ---------------------------------------------------------------------------------------
    bool dying() const { return dying_; }
    // Active in its whole parent chain and not on its way out: what the frame, the physics,
    // the drawing and the UI take part.
    bool shown() const { return activeInHierarchy_ && !dying_; }
    bool survivesLoads() const { return survivesLoads_; }
    int scene() const { return scene_; }

private:
    friend class Engine;
    friend class SceneBuilder;
    friend class ObjectRef;
    friend class Prototype;
    void refreshActive(bool parentActive);
    void moved() { transformStamp_ = ++transformClock_; }
    // A slot in the handle table and a creation serial, as a new object takes them; given
    // back when it is freed, or put away in a kept copy (handles to it then test dead).
    void claimSlot();
    void releaseSlot();
    void setSceneRecursive(int scene, bool survives);

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::uint32_t slot_ = 0;        // in the engine's slot table
    std::uint32_t generation_ = 0;  // of that slot, while this object holds it
    std::uint64_t serial_ = 0;
    std::size_t ownedIndex_ = 0;

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool built_ = false;            // fully loaded; hooks may run
    bool dying_ = false;
    bool survivesLoads_ = false;
    int scene_ = -1;
    const Prototype* madeFrom_ = nullptr;
    std::uint32_t copyNumber_ = 0;
    KeptCopy* keptIn_ = nullptr;    // the kept copy it belongs to (Engine::keepCopies), else null
    bool holdsSlot_ = false;

    std::uint64_t transformStamp_ = 0;
    inline static std::uint64_t transformClock_ = 1;   // main thread only
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::shared_ptr<Behaviour>> behaviours_;
};

}  // namespace rollway
