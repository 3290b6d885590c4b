#pragma once
// A manager's claim on its class's one instance field.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace rollway {

enum class Survives { ItsScene, Loads };

// `self` becomes its class's instance, unless another live one holds the field: then
// `self`'s object goes at once and the answer is false. A claim that survives loads keeps
// the object for the scenes after this one.
template <class T>
bool claimInstance(T& self, StaticInstance<T>& field, Survives lifetime = Survives::ItsScene) {
    if (field.alive() && !field.is(&self)) {
        self.engine().destroy(self.gameObject());
        return false;
    }
    field.set(&self);
    if (lifetime == Survives::Loads) self.engine().keepAcrossLoads(self.object());
    return true;
}

}  // namespace rollway
