#pragma once
// Safe handles to scene objects. A handle names its engine's slot table, a slot and the
// generation of the object that held it; once that object is gone the handle tests as
// dead, calls through it do nothing and reads return defaults. It never names the slot's
// next occupant. Handles are the currency across frames: keep an ObjectRef, not an
// Object*. A handle may be tested only while its engine lives.

#include <cstdint>
#include <string>

#include "platform/math/Vec.h"
#include "platform/scene/Slots.h"

namespace rollway {

class Object;

class ObjectRef {
public:
    ObjectRef() = default;
    // A handle to a live object. Debug builds stop when `object` no longer owns its slot
    // (a stale pointer to a destroyed object).
    explicit ObjectRef(const Object* object);

    // The object, or null once it has been destroyed.
    Object* get() const { return slots_ ? slots_->lookup(index_, generation_) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    Object* operator->() const { return get(); }
    bool operator==(const ObjectRef& o) const {
        return slots_ == o.slots_ && index_ == o.index_ && generation_ == o.generation_;
    }
    // Whether this handle names that live object (null: whether it is dead).
    bool operator==(const Object* o) const { return get() == o; }

    // Safe shorthands: they do nothing, or return the default, on a dead handle.
    void setActive(bool active) const;
    bool activeSelf() const;
    bool activeInHierarchy() const;
    const std::string& name() const;   // empty for a dead handle
    const std::string& tag() const;
    Vec3 position() const;
    void setPosition(Vec3 world) const;

private:
    const Slots* slots_ = nullptr;  // null is "no object"
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace rollway
