/*
 * Each call looks the object up once through get() and works only on that result, so a dead handle
 * falls through to a no-op or a default.
 */
#include "platform/scene/ObjectRef.h"

#include <cassert>

#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace rollway {

ObjectRef::ObjectRef(const Object* object) {
    if (!object) return;
    slots_ = &object->engine().slots();
    index_ = object->slot_;
    generation_ = object->generation_;
    assert(slots_->owns(index_, generation_, object) && "a handle made from a pointer to a destroyed object");
}

void ObjectRef::setActive(bool active) const {
    if (Object* o = get()) o->setActive(active);
}
bool ObjectRef::activeSelf() const { Object* o = get(); return o && o->activeSelf(); }
bool ObjectRef::activeInHierarchy() const { Object* o = get(); return o && o->activeInHierarchy(); }
namespace {
// name() and tag() return references, so a dead handle needs a string that outlives the call.
const std::string none;
}
const std::string& ObjectRef::name() const { Object* o = get(); return o ? o->name() : none; }
const std::string& ObjectRef::tag() const { Object* o = get(); return o ? o->tag() : none; }
Vec3 ObjectRef::position() const { Object* o = get(); return o ? o->position() : Vec3(); }
void ObjectRef::setPosition(Vec3 world) const {
    if (Object* o = get()) o->setPosition(world);
}

}  // namespace rollway
