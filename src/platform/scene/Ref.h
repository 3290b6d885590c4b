#pragma once
// Handles to behaviours. Ref<T> names a behaviour on a scene object and goes dead with the
// object. StaticInstance<T> is a manager's static "instance" field: it keeps the last registered
// behaviour readable after its object's scene is gone, while alive() tells whether that
// object still exists and live() gives it only then.

#include <memory>

#include "platform/scene/ObjectRef.h"

namespace rollway {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* behaviour) : object_(behaviour ? behaviour->gameObject() : ObjectRef()), ptr_(behaviour) {}

    // The behaviour, or null once its object is gone. Check before calling through it.
    T* get() const { return object_.get() ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    ObjectRef gameObject() const { return get() ? object_ : ObjectRef(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    ObjectRef object_;
    T* ptr_ = nullptr;
};

template <class T>
class StaticInstance {
public:
    // The registered behaviour, even if its object has gone; null when none ever registered.
    T* get() const { return ptr_.get(); }
    T* operator->() const { return ptr_.get(); }
    explicit operator bool() const { return ptr_ != nullptr; }
    // Registered and its scene object still exists.
    bool alive() const { return ptr_ && ptr_->alive(); }
    // The registered behaviour while its object exists; null once it is gone.
    T* live() const { return alive() ? ptr_.get() : nullptr; }

    void set(T* behaviour) {
        ptr_ = behaviour ? std::static_pointer_cast<T>(behaviour->shared_from_this()) : nullptr;
    }
    void reset() { ptr_.reset(); }
    bool is(const T* behaviour) const { return ptr_.get() == behaviour; }

private:
    std::shared_ptr<T> ptr_;
};

}  // namespace rollway
