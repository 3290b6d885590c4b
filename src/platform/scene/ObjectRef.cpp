#include "platform/scene/ObjectRef.h"

#include "platform/scene/Object.h"
#include "platform/scene/Slots.h"

namespace rollway {

ObjectRef::ObjectRef(const Object* object) {
    if (!object) return;
    index_ = object->slot_;
    generation_ = Slots::generation(index_);
}

Object* ObjectRef::get() const { return index_ ? Slots::lookup(index_, generation_) : nullptr; }

void ObjectRef::setActive(bool active) const {
    if (Object* o = get()) o->setActive(active);
}
bool ObjectRef::activeSelf() const { Object* o = get(); return o && o->activeSelf(); }
bool ObjectRef::activeInHierarchy() const { Object* o = get(); return o && o->activeInHierarchy(); }
namespace {
const std::string none;
}
const std::string& ObjectRef::name() const { Object* o = get(); return o ? o->name() : none; }
const std::string& ObjectRef::tag() const { Object* o = get(); return o ? o->tag() : none; }
Vec3 ObjectRef::position() const { Object* o = get(); return o ? o->position() : Vec3(); }
void ObjectRef::setPosition(Vec3 world) const {
    if (Object* o = get()) o->setPosition(world);
}

}  // namespace rollway
