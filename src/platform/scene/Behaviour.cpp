/*
 * Hands a behaviour's timed work to its engine, dropping new work once its object is dead.
 */
#include "platform/scene/Behaviour.h"

#include "platform/scene/Engine.h"

namespace rollway {

std::string Behaviour::inspect() const { return self_.name(); }

void Behaviour::startRoutine(Routine routine) {
    if (!alive()) return;
    engine_->startRoutine(*this, std::move(routine));
}

void Behaviour::invoke(std::string_view method, float seconds) {
    if (!alive()) return;
    engine_->invoke(*this, method, seconds);
}

void Behaviour::cancelInvokes() {
    // Needs only the engine, so cancelling still works after the object has died.
    if (engine_) engine_->cancelInvokes(*this);
}

}  // namespace rollway
