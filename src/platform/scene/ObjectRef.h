#pragma once
// Safe handles to scene objects. A handle names a slot and the generation of the object
// that held it; once that object is gone the handle tests as dead, calls through it do
// nothing and reads return defaults. It never dangles.

#include <cstdint>
#include <string>

#include "platform/math/Vec.h"

namespace rollway {

class Object;

class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(const Object* object);

    // The object, or null once it has been destroyed.
    Object* get() const;
    explicit operator bool() const { return get() != nullptr; }
    Object* operator->() const { return get(); }
    bool operator==(const ObjectRef& o) const { return index_ == o.index_ && generation_ == o.generation_; }

    // Safe shorthands: they do nothing, or return the default, on a dead handle.
    void setActive(bool active) const;
    bool activeSelf() const;
    bool activeInHierarchy() const;
    const std::string& name() const;   // empty for a dead handle
    const std::string& tag() const;
    Vec3 position() const;
    void setPosition(Vec3 world) const;

private:
    std::uint32_t index_ = 0;       // 0 is "no object"
    std::uint32_t generation_ = 0;
    friend class Object;
};

}  // namespace rollway
