/*
 * Keeps a scene tree consistent while it changes: handle slots, active flags, local transforms and
 * parent links. World transforms are worked out on demand by walking up the parents, so a move
 * stores only local values and a new stamp. Activity goes the other way, pushed down to the
 * children when a flag or a parent changes. The engine hears of an object turning active only once
 * it is built, so a tree can be put together without running hooks.
 */
#include "platform/scene/Object.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/scene/Slots.h"

namespace rollway {

Object::Object(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) { claimSlot(); }

Object::~Object() { releaseSlot(); }

// Overwrites the old slot without giving it back, so an object must have gone through
// releaseSlot() before it claims again.
void Object::claimSlot() {
    Slots::Claim claim = engine_.slots().acquire(this);
    slot_ = claim.index;
    generation_ = claim.generation;
    serial_ = engine_.nextSerial();
    holdsSlot_ = true;
}

void Object::releaseSlot() {
    if (holdsSlot_) engine_.slots().release(slot_);
    holdsSlot_ = false;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool was = activeInHierarchy_;
    activeInHierarchy_ = now;
    if (now && !was && built_) engine_.objectActivated(*this);
    // By index: "created" may add children, which took their state from this object already.
    const std::size_t n = children_.size();
    // The flag is read afresh for each child, because a hook run from objectActivated() may have
    // switched this object off again. The second bound covers children removed meanwhile.
    for (std::size_t i = 0; i < n && i < children_.size(); ++i) children_[i]->refreshActive(activeInHierarchy_);
}

Vec3 Object::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Object::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    moved();
}

Quat Object::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Object::setRotation(Quat world) {
    localRotation_ = parent_ ? parent_->rotation().inverse() * world : world;
    moved();
}

Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    for (const Object* p = parent_; p; p = p->parent_) {
        Vec3 ps = p->localScale_;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

Vec3 Object::transformPoint(Vec3 local) const {
    Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    Vec3 p = localRotation_.rotate(scaled) + localPosition_;
    return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint() from the root down. With position x 1, scale 2 and no rotation, local 3
// maps to 7, and 7 comes back as (7 - 1) / 2 = 3. An axis of zero scale yields 0 instead of
// dividing by zero.
Vec3 Object::inverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec3 r = localRotation_.inverse().rotate(p - localPosition_);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(r.z, localScale_.z)};
}

Object* Object::findChild(std::string_view name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // Taken before the links change, as both walk the old parent chain. Scale is not kept: the
    // local scale stays, so the world size may change.
    Vec3 worldPos = keepWorld ? position() : Vec3{};
    Quat worldRot = keepWorld ? rotation() : Quat{};
    if (parent_) {
        auto& siblings = parent_->children_;
        if (!siblings.empty() && siblings.back() == this) siblings.pop_back();  // how a tree is torn down
        else siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    moved();
    engine_.hierarchyChanged();
    if (parent_) {
        parent_->children_.push_back(this);
        setSceneRecursive(parent_->scene_, parent_->survivesLoads_);
    }
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    // Last, so that hooks run from here find the new parent, scene and transform in place.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::setSceneRecursive(int scene, bool survives) {
    scene_ = scene;
    survivesLoads_ = survives;
    for (Object* c : children_) c->setSceneRecursive(scene, survives);
}

void Object::attach(std::shared_ptr<Behaviour> behaviour) {
    behaviour->self_ = ref();
    behaviour->owner_ = this;
    behaviour->engine_ = &engine_;
    Behaviour& b = *behaviour;
    behaviours_.push_back(std::move(behaviour));
    if (built_) {
        engine_.registerBehaviour(b);
        if (shown()) engine_.objectActivated(*this);
    }
}

}  // namespace rollway
