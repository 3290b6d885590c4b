// Keeping the Bullet world in line with the scene: colliders and bodies entering and
// leaving, compound shapes, teleports, kinematic moves, forces and the write-back.

#include "platform/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/Interpolate.h"
#include "platform/physics/Polytope.h"
#include "platform/physics/Shapes.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace rollway::physics {

namespace {

constexpr int dynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int dynamicMask = btBroadphaseProxy::AllFilter;
constexpr int staticGroup = btBroadphaseProxy::StaticFilter;
constexpr int staticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

// Bodies slower than this for two seconds fall asleep (Bullet's own default is far coarser).
constexpr float sleepLinear = 0.05f;
constexpr float sleepAngular = 0.05f;

// Static colliders away from bodies checked for movement per step (those near a body are
// checked every step); a moved one is then followed every step.
constexpr std::size_t auditPerStep = 4;

const ColliderSlot* slotOf(const btCollisionObjectWrapper* w, int index) {
    auto* tag = static_cast<const ObjectTag*>(w->getCollisionObject()->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body || tag->body->parts.empty()) return nullptr;
    if (tag->body->compound) {
        if (index < 0 || std::size_t(index) >= tag->body->parts.size()) return nullptr;
        return tag->body->parts[std::size_t(index)];
    }
    return tag->body->parts.front();
}

// Every new contact point: friction and bounciness combined by the average, per collider
// (compound children too); round bodies on static boxes and ramps smoothed.
bool onContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                    const btCollisionObjectWrapper* w1, int, int index1) {
    const ColliderSlot* a = slotOf(w0, index0);
    const ColliderSlot* b = slotOf(w1, index1);
    if (!a || !b) return true;
    cp.m_combinedFriction = (a->friction + b->friction) * 0.5f;
    cp.m_combinedRestitution = (a->restitution + b->restitution) * 0.5f;
    auto flat = [](const ColliderSlot* s) { return !s->body && !s->trigger && isPolytope(s->geometry); };
    auto dynamic = [](const btCollisionObjectWrapper* w) { return !w->getCollisionObject()->isStaticOrKinematicObject(); };
    if (flat(b) && dynamic(w0) && b->tag.world) smoothRoundContact(*b->tag.world, cp, *a, w0, *b, w1, true);
    else if (flat(a) && dynamic(w1) && a->tag.world) smoothRoundContact(*a->tag.world, cp, *b, w1, *a, w0, false);
    return true;
}

btTransform poseOf(const Object& o, Vec3 centre) {
    return btTransform(toBt(o.rotation()), toBt(o.transformPoint(centre)));
}

bool nearlyIdentity(const btTransform& t) {
    const btVector3& p = t.getOrigin();
    btQuaternion q = t.getRotation();
    constexpr float e = 1e-6f;
    return std::fabs(p.x()) < e && std::fabs(p.y()) < e && std::fabs(p.z()) < e && std::fabs(q.x()) < e &&
           std::fabs(q.y()) < e && std::fabs(q.z()) < e;
}

void insertBySerial(std::vector<ColliderSlot*>& list, ColliderSlot* s) {
    auto at = std::lower_bound(list.begin(), list.end(), s,
                               [](const ColliderSlot* x, const ColliderSlot* y) { return x->serial < y->serial; });
    list.insert(at, s);
}

void erase(std::vector<ColliderSlot*>& list, ColliderSlot* s) { std::erase(list, s); }

// Takes a slot out of a list whose slots know their index there.
template <class Slot>
std::unique_ptr<Slot> takeFrom(std::vector<std::unique_ptr<Slot>>& list, Slot* s) {
    const std::size_t i = s->index;
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i]->index = i;
    }
    std::unique_ptr<Slot> out = std::move(list.back());
    list.pop_back();
    return out;
}

template <class Slot>
void store(std::vector<std::unique_ptr<Slot>>& list, std::unique_ptr<Slot> s) {
    s->index = list.size();
    list.push_back(std::move(s));
}

// A part put away keeps its slot aside (its `stored_`) for the next copy that takes it back.
template <class Held, class Slot>
void keepAside(Held& stored, std::unique_ptr<Slot> s, std::vector<std::unique_ptr<Slot>>& kept) {
    if (!s) return;
    stored = s.get();
    store(kept, std::move(s));
}

template <class Held, class Slot>
void dropKept(Held& stored, std::vector<std::unique_ptr<Slot>>& kept) {
    if (Slot* s = stored) takeFrom(kept, s);
    stored = nullptr;
}

// Whether a shape built from `a` serves for `b`; one built from a size that was not
// positive (and said so) is made again, so that it says so again.
bool sameShape(const ColliderShape& a, const ColliderShape& b) {
    const bool positive = a.size.x > 0 && a.size.y > 0 && a.size.z > 0 && std::isfinite(a.size.x) &&
                          std::isfinite(a.size.y) && std::isfinite(a.size.z);
    return positive && a.kind == b.kind && a.size == b.size && a.axis == b.axis;
}

// A slot kept from an earlier copy, as a new one, with its shape and Bullet object kept:
// the object as Bullet makes a new one, the shape for as long as it still fits.
void renew(ColliderSlot& s) {
    ColliderSlot fresh;
    fresh.shape = std::move(s.shape);
    fresh.own = std::move(s.own);
    fresh.geometry = s.geometry;
    std::copy(std::begin(s.planes), std::end(s.planes), std::begin(fresh.planes));
    fresh.planeCount = s.planeCount;
    fresh.builtShape = s.builtShape;
    fresh.builtScale = s.builtScale;
    fresh.checkShape = fresh.shape != nullptr;
    if (fresh.own) *fresh.own = btCollisionObject();
    s = std::move(fresh);
}

void renew(BodySlot& b) {
    BodySlot fresh;
    fresh.rigid = std::move(b.rigid);
    fresh.renew = fresh.rigid != nullptr;
    // The lists keep their room.
    for (auto list : {&BodySlot::solids, &BodySlot::parts, &BodySlot::triggers}) {
        (b.*list).clear();
        (fresh.*list).swap(b.*list);
    }
    b = std::move(fresh);
}

}  // namespace

// --- the pair filter ----------------------------------------------------------------------------

namespace {
bool shown(const ObjectTag* t) { return !t || !t->collider || t->world->wanted(*t->collider); }

// Shown, or else noted as hidden near a body.
bool shownOrNoted(const ObjectTag* t) {
    if (shown(t)) return true;
    t->world->noteHidden(*t->collider);
    return false;
}
}  // namespace

void World::noteHidden(ColliderSlot& s) {
    if (s.watched) return;
    s.watched = true;
    hiddenNearBodies.push_back(&s);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    auto* t0 = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* t1 = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (t0 && t1 && t0->body && t0->body == t1->body) return false;
    const bool shown0 = shownOrNoted(t0);
    const bool shown1 = shownOrNoted(t1);
    return shown0 && shown1;
}

void World::dropHiddenPairs() {
    // Shown again: taken out and put back, so the broadphase offers its pairs anew.
    for (std::size_t i = 0; i < hiddenNearBodies.size();) {
        ColliderSlot& s = *hiddenNearBodies[i];
        if (!wanted(s)) {
            ++i;
            continue;
        }
        s.watched = false;
        hiddenNearBodies[i] = hiddenNearBodies.back();
        hiddenNearBodies.pop_back();
        if (s.own && s.own->getBroadphaseHandle()) {
            dynamics.removeCollisionObject(s.own.get());
            dynamics.addCollisionObject(s.own.get(), s.group, s.mask);
            wakeNear(*s.own);
        }
    }
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    hiddenPairs.clear();
    nearBodies.clear();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphaseProxy* a = pairs[i].m_pProxy0;
        btBroadphaseProxy* b = pairs[i].m_pProxy1;
        auto* ta = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
        auto* tb = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
        if (!shownOrNoted(ta) || !shownOrNoted(tb)) {
            hiddenPairs.emplace_back(a, b);
            continue;
        }
        // Static colliders a body's bounds reach are checked for movement every step.
        for (const ObjectTag* t : {ta, tb})
            if (t && t->collider && !t->body && !t->collider->moving) nearBodies.push_back(t->collider);
    }
    for (auto [a, b] : hiddenPairs) {
        // A body resting on what was hidden must not sleep in mid-air.
        for (btBroadphaseProxy* p : {a, b}) {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            if (!o->isStaticOrKinematicObject()) o->activate(true);
        }
        cache->removeOverlappingPair(a, b, &dispatcher);
    }
}

// --- construction ---------------------------------------------------------------------------------

namespace {
// Bullet's pools hold 4,096 contact manifolds and pair algorithms (4 MB) by default; a run
// has one body touching a few dozen colliders at most. Past the pool Bullet allocates.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
}  // namespace

World::World(Engine& e)
    : engine(e),
      configuration(poolSizes()),
      dispatcher(&configuration),
      dynamics(&dispatcher, &broadphase, &solver, &configuration) {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders sleep and are re-bounded only when we move them.
    dynamics.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    gContactAddedCallback = &onContactAdded;
}

World::~World() {
    for (auto& b : bodies) {
        takeOut(*b);
        b->owner->slot_ = nullptr;
    }
    for (auto& s : colliders) {
        removeOwn(*s);
        s->owner->slot_ = nullptr;
    }
    bodies.clear();
    colliders.clear();
    storedBodies.clear();
    storedColliders.clear();
}

// --- registration ------------------------------------------------------------------------------------

void World::add(Collider& c) {
    if (c.slot_) return;
    std::unique_ptr<ColliderSlot> slot;
    if (ColliderSlot* kept = c.stored_) {
        c.stored_ = nullptr;
        slot = takeFrom(storedColliders, kept);
        renew(*slot);
    } else {
        slot = std::make_unique<ColliderSlot>();
    }
    ColliderSlot* s = slot.get();
    s->owner = &c;
    s->object = c.object();
    s->ref = c.gameObject();
    s->serial = nextSerial++;
    s->index = colliders.size();
    s->tag.collider = s;
    s->tag.world = this;
    c.slot_ = s;
    colliders.push_back(std::move(slot));
    fresh.push_back(s);
}

void World::remove(Collider& c) { detach(c); }

void World::putAway(Collider& c) { keepAside(c.stored_, detach(c), storedColliders); }

void World::reserve(Collider& c) {
    if (c.slot_ || c.stored_) return;
    keepAside(c.stored_, std::make_unique<ColliderSlot>(), storedColliders);
}

void World::throwAway(Collider& c) { dropKept(c.stored_, storedColliders); }

std::unique_ptr<ColliderSlot> World::detach(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return nullptr;
    if (s->inWorld) leave(*s);
    removeOwn(*s);
    erase(fresh, s);
    erase(dirty, s);
    erase(moving, s);
    erase(nearBodies, s);
    erase(hiddenNearBodies, s);
    c.slot_ = nullptr;
    std::unique_ptr<ColliderSlot> out = takeFrom(colliders, s);   // dropped: frees its shape and Bullet object
    if (auditCursor >= colliders.size()) auditCursor = 0;
    return out;
}

void World::shapeChanged(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    if (!s->inWorld) {
        s->shape.reset();   // built afresh when it enters
        return;
    }
    if (std::find(dirty.begin(), dirty.end(), s) == dirty.end()) dirty.push_back(s);
}

void World::materialChanged(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    s->friction = c.friction();
    s->restitution = c.bounciness();
    s->layerBit = 1u << std::clamp(c.layer(), 0, 31);
}

void World::add(RigidBody& r) {
    if (r.slot_) return;
    std::unique_ptr<BodySlot> slot;
    if (BodySlot* kept = r.stored_) {
        slot = takeFrom(storedBodies, kept);
        r.stored_ = nullptr;
        renew(*slot);
    } else {
        slot = std::make_unique<BodySlot>();
    }
    BodySlot* b = slot.get();
    b->owner = &r;
    b->object = r.object();
    b->ref = r.gameObject();
    b->index = bodies.size();
    b->tag.body = b;
    b->tag.world = this;
    r.slot_ = b;
    bodies.push_back(std::move(slot));
    // Colliders already in the world below this object now belong to it.
    rehomeSubtree(*b->object);
}

void World::remove(RigidBody& r) { detach(r); }

void World::putAway(RigidBody& r) { keepAside(r.stored_, detach(r), storedBodies); }

void World::throwAway(RigidBody& r) { dropKept(r.stored_, storedBodies); }

std::unique_ptr<BodySlot> World::detach(RigidBody& r) {
    BodySlot* b = r.slot_;
    if (!b) return nullptr;
    takeOut(*b);
    std::vector<ColliderSlot*> members = b->solids;
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderSlot* s : members) {
        // Still-live colliders find another home (static or a body further up) at the next flush.
        removeOwn(*s);
        s->body = nullptr;
        s->inWorld = false;
        fresh.push_back(s);
    }
    r.slot_ = nullptr;
    return takeFrom(bodies, b);
}

void World::rehomeSubtree(Object& root) {
    auto visit = [&](auto& self, Object& o) -> void {
        for (const auto& behaviour : o.behaviours())
            if (auto* c = dynamic_cast<Collider*>(behaviour.get()))
                if (c->slot_ && c->slot_->inWorld) shapeChanged(*c);
        for (Object* child : o.children()) self(self, *child);
    };
    visit(visit, root);
}

// --- in the world or out --------------------------------------------------------------------------------

bool World::wanted(const ColliderSlot& s) const {
    return s.owner->enabled && s.object->shown();
}

bool World::wanted(const BodySlot& b) const { return b.object->shown(); }

void World::flush() {
    if (!fresh.empty()) {
        scratch.assign(fresh.begin(), fresh.end());
        fresh.clear();
        for (ColliderSlot* s : scratch)
            if (!s->inWorld) enter(*s);
    }
    if (!dirty.empty()) {
        scratch.assign(dirty.begin(), dirty.end());
        dirty.clear();
        for (ColliderSlot* s : scratch) {
            if (s->inWorld) leave(*s);
            s->shape.reset();   // rebuilt from the collider's current settings
            enter(*s);
        }
    }
    for (auto& slot : bodies) {
        BodySlot& b = *slot;
        const bool want = wanted(b);
        if (!want) {
            if (b.inWorld) takeOut(b);
            continue;
        }
        if (b.owner->changed_ & RigidBody::kindChanged) b.rebuild = true;
        // A member shown or hidden changes the body's shape.
        for (ColliderSlot* s : b.solids)
            if (wanted(*s) != s->active) b.rebuild = true;
        if (b.rebuild) rebuildBody(b);
    }
}

BodySlot* World::bodyFor(const ColliderSlot& s) const {
    for (const Object* o = s.object; o; o = o->parent())
        if (auto* r = o->find<RigidBody>(); r && r->slot_) return r->slot_;
    return nullptr;
}

void World::enter(ColliderSlot& s) {
    Collider& c = *s.owner;
    s.trigger = c.isTrigger();
    materialChanged(c);
    if (s.checkShape) {
        s.checkShape = false;
        if (s.shape && !(sameShape(s.builtShape, c.shape()) && s.builtScale == s.object->lossyScale())) s.shape.reset();
    }
    if (!s.shape) buildShape(s);
    s.moving = false;

    BodySlot* b = bodyFor(s);
    s.body = b;
    s.inWorld = true;
    if (!b) {
        if (!s.own) s.own = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *s.own;
        o.setCollisionShape(s.shape.get());
        o.setUserPointer(&s.tag);
        s.tag.body = nullptr;
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        placeStatic(s);
        o.forceActivationState(ISLAND_SLEEPING);
        addOwn(s, staticGroup, staticMask);
        wakeNear(o);
        return;
    }

    // Its frame in the body's frame, from the two objects' poses now.
    btTransform bodyPose(toBt(b->object->rotation()), toBt(b->object->position()));
    s.local = bodyPose.inverse() * poseOf(*s.object, c.centre());
    if (s.trigger) {
        if (!s.own) s.own = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *s.own;
        o.setCollisionShape(s.shape.get());
        o.setUserPointer(&s.tag);
        s.tag.body = b;
        o.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        insertBySerial(b->triggers, &s);
        if (b->inWorld) {
            placeAttached(*b, false);
            if (b->kinematic) {
                o.forceActivationState(ISLAND_SLEEPING);
                addOwn(s, staticGroup, staticMask);
            } else {
                o.forceActivationState(DISABLE_DEACTIVATION);
                addOwn(s, dynamicGroup, dynamicMask);
            }
        }
    } else {
        insertBySerial(b->solids, &s);
        s.active = false;
        markRebuild(*b);
    }
}

void World::leave(ColliderSlot& s) {
    if (BodySlot* b = s.body) {
        if (s.trigger) {
            removeOwn(s);
            erase(b->triggers, &s);
        } else {
            markRebuild(*b);
            if (b->compound) b->compound->removeChildShape(s.shape.get());
            erase(b->solids, &s);
            erase(b->parts, &s);
        }
        s.body = nullptr;
    } else {
        removeOwn(s);
    }
    erase(moving, &s);
    s.inWorld = false;
}

void World::addOwn(ColliderSlot& s, int group, int mask) {
    if (!s.own || s.own->getBroadphaseHandle()) return;
    s.group = group;
    s.mask = mask;
    dynamics.addCollisionObject(s.own.get(), group, mask);
}

void World::removeOwn(ColliderSlot& s) {
    if (!s.own || !s.own->getBroadphaseHandle()) return;
    wakeTouching(s.own.get());
    dynamics.removeCollisionObject(s.own.get());
}

// Bodies resting on something that goes would otherwise sleep in mid-air.
void World::wakeTouching(const btCollisionObject* object) {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == object) other = m->getBody1();
        else if (m->getBody1() == object) other = m->getBody0();
        if (!other) continue;
        // Only bodies this world still holds are woken: a manifold may still name a body that
        // has gone (seen as a scene is torn down), and that one must not be read.
        for (const auto& b : bodies)
            if (b->rigid.get() == other) {
                if (!b->kinematic) b->rigid->activate(true);
                break;
            }
    }
}

// A resting body does not look for new overlaps: wake those a new static collider reaches.
void World::wakeNear(const btCollisionObject& object) {
    bool anyAsleep = false;
    for (const auto& b : bodies) anyAsleep |= b->inWorld && !b->kinematic && !b->rigid->isActive();
    if (!anyAsleep) return;
    struct Wake : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!other->isStaticOrKinematicObject() && !other->isActive()) other->activate(true);
            return true;
        }
    } wake;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    broadphase.aabbTest(lo, hi, wake);
}

void World::placeStatic(ColliderSlot& s) {
    s.placedPosition = s.object->position();
    s.placedRotation = s.object->rotation();
    s.own->setWorldTransform(poseOf(*s.object, s.owner->centre()));
    s.own->setInterpolationWorldTransform(s.own->getWorldTransform());
}

void World::placeAttached(BodySlot& b, bool updateAabbs) {
    const btTransform& t = b.rigid ? b.rigid->getWorldTransform()
                                   : btTransform(toBt(b.object->rotation()), toBt(b.object->position()));
    for (ColliderSlot* s : b.triggers) {
        s->own->setWorldTransform(t * s->local);
        if (updateAabbs && s->own->getBroadphaseHandle()) dynamics.updateSingleAabb(s->own.get());
    }
}

void World::buildShape(ColliderSlot& s) {
    s.builtShape = s.owner->shape();
    s.builtScale = s.object->lossyScale();
    s.shape = makeShape(*s.owner, s.builtScale, s.geometry);
    s.planeCount = planesOf(s.geometry, s.planes);
}

// --- bodies ----------------------------------------------------------------------------------------------

void World::markRebuild(BodySlot& b) {
    b.rebuild = true;
    if (b.rigid && b.rigid->getBroadphaseHandle()) dynamics.removeRigidBody(b.rigid.get());
    b.inWorld = false;
}

void World::takeOut(BodySlot& b) {
    markRebuild(b);
    for (ColliderSlot* s : b.triggers) removeOwn(*s);
}

void World::rebuildBody(BodySlot& b) {
    RigidBody& r = *b.owner;
    if (b.rigid && b.rigid->getBroadphaseHandle()) dynamics.removeRigidBody(b.rigid.get());
    b.kinematic = r.isKinematic();

    // The shown members make the shape: one at the body's origin is used as it is,
    // anything else is a compound.
    b.parts.clear();
    for (ColliderSlot* s : b.solids) {
        s->active = wanted(*s);
        if (s->active) b.parts.push_back(s);
    }
    btCollisionShape* shape = &emptyShape;
    b.compound.reset();
    if (b.parts.size() == 1 && nearlyIdentity(b.parts.front()->local)) {
        shape = b.parts.front()->shape.get();
    } else if (!b.parts.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, int(b.parts.size()));
        for (ColliderSlot* s : b.parts) b.compound->addChildShape(s->local, s->shape.get());
        shape = b.compound.get();
    }
    b.unitInertia = unitInertia(b.parts);

    const btTransform pose(toBt(b.object->rotation()), toBt(b.object->position()));
    if (!b.rigid || b.renew) {
        btRigidBody::btRigidBodyConstructionInfo info(r.mass(), nullptr, shape, b.unitInertia * r.mass());
        info.m_startWorldTransform = pose;
        if (!b.rigid) {
            b.rigid = std::make_unique<btRigidBody>(info);
        } else {
            // A body kept from an earlier copy: made afresh where it is.
            b.rigid->~btRigidBody();
            new (b.rigid.get()) btRigidBody(info);
        }
        b.renew = false;
        b.rigid->setUserPointer(&b.tag);
    } else {
        b.rigid->setCollisionShape(shape);
        b.rigid->setCenterOfMassTransform(pose);
    }
    btRigidBody& rigid = *b.rigid;
    b.lastPosition = b.object->position();
    b.lastRotation = b.object->rotation();

    int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    rigid.setSleepingThresholds(sleepLinear, sleepAngular);

    // Fast bodies sweep a sphere inside their shape, so they cannot pass through thin walls.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    const float thinnest = std::max(0.0f, std::min({half.x(), half.y(), half.z()}));
    rigid.setCcdMotionThreshold(b.kinematic || b.parts.empty() ? 0.0f : thinnest);
    rigid.setCcdSweptSphereRadius(thinnest * 0.9f);

    b.dampingStep = -1;
    applySettings(b, engine.time().fixedDeltaTime, RigidBody::allChanged);
    // Bullet gives an added body the world's gravity unless it opted out (done above).
    dynamics.addRigidBody(&rigid, b.kinematic ? staticGroup : dynamicGroup, b.kinematic ? staticMask : dynamicMask);
    rigid.activate(true);
    b.inWorld = true;
    b.rebuild = false;

    for (ColliderSlot* s : b.triggers) {
        s->own->forceActivationState(b.kinematic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        if (s->own->getBroadphaseHandle()) dynamics.removeCollisionObject(s->own.get());
    }
    placeAttached(b, false);
    for (ColliderSlot* s : b.triggers)
        addOwn(*s, b.kinematic ? staticGroup : dynamicGroup, b.kinematic ? staticMask : dynamicMask);
}

void World::applySettings(BodySlot& b, float dt, std::uint32_t what) {
    RigidBody& r = *b.owner;
    btRigidBody& rigid = *b.rigid;
    if (what & RigidBody::massChanged) {
        if (b.kinematic) {
            rigid.setMassProps(0, btVector3(0, 0, 0));
            // Kinematic, not static: Bullet keeps track of its motion and lets it sleep.
            rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        } else {
            rigid.setMassProps(r.mass(), b.unitInertia * r.mass());
        }
        rigid.updateInertiaTensor();
    }
    if ((what & RigidBody::dragChanged) || dt != b.dampingStep) {
        // Bullet damps by (1 − d)^dt; our drag takes drag × dt of the velocity each step.
        auto toBullet = [dt](float drag) {
            if (dt <= 0) return 0.0f;
            const float keep = 1.0f - drag * dt;
            if (keep <= 0) return 1.0f;
            return 1.0f - std::pow(keep, 1.0f / dt);
        };
        rigid.setDamping(toBullet(r.drag()), toBullet(r.angularDrag()));
        b.dampingStep = dt;
    }
    if (what & RigidBody::gravityChanged) {
        if (r.useGravity()) {
            rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(dynamics.getGravity());
        } else {
            rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(btVector3(0, 0, 0));
        }
    }
    // A frozen axis moves with factor 0.
    auto factors = [&](bool (RigidBody::*frozenAxis)(int) const) {
        return btVector3((r.*frozenAxis)(0) ? 0.0f : 1.0f, (r.*frozenAxis)(1) ? 0.0f : 1.0f, (r.*frozenAxis)(2) ? 0.0f : 1.0f);
    };
    const btVector3 linear = factors(&RigidBody::positionFrozen);
    const btVector3 angular = factors(&RigidBody::rotationFrozen);
    if (what & RigidBody::constraintsChanged) {
        rigid.setLinearFactor(linear);
        rigid.setAngularFactor(angular);
        if (!b.kinematic) {
            rigid.setLinearVelocity(rigid.getLinearVelocity() * linear);
            rigid.setAngularVelocity(rigid.getAngularVelocity() * angular);
        }
    }
    if (!b.kinematic) {
        if (what & RigidBody::velocityChanged) rigid.setLinearVelocity(toBt(r.velocity_) * linear);
        if (what & RigidBody::angularVelocityChanged) rigid.setAngularVelocity(toBt(r.angularVelocity_) * angular);
    }
    if (what & RigidBody::wakeRequested) rigid.activate(true);
}

// --- the step -----------------------------------------------------------------------------------------------

// A static collider that game code moves (a coin the magnet pulls) is followed from the
// step it is found moved; so are the static colliders below its object, which moved with it.
void World::followIfMoved(ColliderSlot& s) {
    if (!s.inWorld || s.body || s.moving) return;
    if (s.object->position() == s.placedPosition && s.object->rotation() == s.placedRotation) return;
    if (!movedWarningGiven) {
        // Pick-ups pulled by the magnet move their triggers; that is expected, so say it once
        // as a plain line rather than a warning.
        Log::info("physics: static " + s.owner->classInfo().name + " on '" + s.object->name() +
                  "' moved; it is followed from now on (moving props are cheaper with a kinematic RigidBody)");
        movedWarningGiven = true;
    }
    s.moving = true;
    moving.push_back(&s);
    auto below = [&](auto& self, Object& o) -> void {
        for (Object* child : o.children()) {
            for (const auto& behaviour : child->behaviours())
                if (auto* c = dynamic_cast<Collider*>(behaviour.get()); c && c->slot_) followIfMoved(*c->slot_);
            self(self, *child);
        }
    };
    below(below, *s.object);
}

void World::audit() {
    // Those a body's bounds reach, every step; the rest a few at a time.
    for (ColliderSlot* s : nearBodies) followIfMoved(*s);
    const std::size_t n = colliders.size();
    for (std::size_t k = 0; k < auditPerStep && k < n; ++k) {
        if (auditCursor >= n) auditCursor = 0;
        followIfMoved(*colliders[auditCursor++]);
    }
    for (ColliderSlot* s : moving) {
        if (s->object->position() == s->placedPosition && s->object->rotation() == s->placedRotation)
            continue;
        wakeTouching(s->own.get());
        placeStatic(*s);
        dynamics.updateSingleAabb(s->own.get());
        wakeNear(*s->own);
    }
}

namespace {
bool interpolates(const BodySlot& b) { return b.owner->interpolate() && !b.kinematic; }
BodySlot::Pose localPose(const Object& o) { return {o.localPosition(), o.localRotation()}; }
void place(Object& o, const BodySlot::Pose& p) {
    o.setLocalPosition(p.position);
    o.setLocalRotation(p.rotation);
}
}  // namespace

void World::syncIn(float dt) {
    for (auto& slot : bodies) {
        BodySlot& b = *slot;
        if (!b.inWorld) continue;
        RigidBody& r = *b.owner;
        btRigidBody& rigid = *b.rigid;
        if (r.changed_ || dt != b.dampingStep) applySettings(b, dt, r.changed_);
        r.changed_ = 0;

        const Vec3 p = b.object->position();
        const Quat q = b.object->rotation();
        if (!(p == b.lastPosition) || !(q == b.lastRotation)) {
            const btTransform t(toBt(q), toBt(p));
            if (b.kinematic) {
                rigid.setWorldTransform(t);   // Bullet derives the kinematic velocity from the move
                rigid.activate(true);
                placeAttached(b, true);
            } else {
                rigid.setCenterOfMassTransform(t);   // a teleport: the velocity is kept
                rigid.activate(true);
            }
            b.lastPosition = p;
            b.lastRotation = q;
        }
        if (!(r.force_ == Vec3::zero())) {
            if (!b.kinematic) {
                rigid.applyCentralForce(toBt(r.force_));
                rigid.activate(true);
            }
            r.force_ = Vec3::zero();
        }
        if (!b.kinematic && !b.triggers.empty()) placeAttached(b, false);
    }
}

void World::writeBack() {
    for (auto& slot : bodies) {
        BodySlot& b = *slot;
        if (!b.inWorld) continue;
        RigidBody& r = *b.owner;
        btRigidBody& rigid = *b.rigid;
        r.sleeping_ = !rigid.isActive();
        if (b.kinematic) continue;
        r.velocity_ = fromBt(rigid.getLinearVelocity());
        r.angularVelocity_ = fromBt(rigid.getAngularVelocity());
        if (!r.sleeping_) {
            const btTransform& t = rigid.getWorldTransform();
            b.object->setPosition(fromBt(t.getOrigin()));
            b.object->setRotation(fromBt(t.getRotation()));
            // What the object reads back, so that only a move by game code counts as a teleport.
            b.lastPosition = b.object->position();
            b.lastRotation = b.object->rotation();
        }
        if (r.interpolate()) {
            const BodySlot::Pose now = localPose(*b.object);
            if (!b.blendFromSet) b.previousPose = b.stepped ? b.stepPose : now;
            b.stepPose = now;
            b.stepped = true;
            b.blendFromSet = false;
        }
    }
}

void World::backToStepPoses() {
    for (auto& slot : bodies) {
        BodySlot& b = *slot;
        if (!b.owner->interpolate()) {
            b.showing = false;
            continue;
        }
        Object& o = *b.object;
        const BodySlot::Pose now = localPose(o);
        if (b.showing && now == b.shownPose) {
            place(o, b.stepPose);   // exactly the pose the last step wrote: no teleport
        } else if (!b.stepped || !(now == b.stepPose)) {
            // New, or moved by game code since: that move is a teleport, and the next
            // blend starts from it rather than from where the body was before.
            b.previousPose = now;
            b.blendFromSet = true;
        }
        b.showing = false;
    }
}

void World::showBlends(float alpha) {
    for (auto& slot : bodies) {
        BodySlot& b = *slot;
        if (!interpolates(b) || !b.inWorld || !b.stepped) {
            b.showing = false;
            continue;
        }
        Object& o = *b.object;
        if (!(localPose(o) == (b.showing ? b.shownPose : b.stepPose))) {
            b.showing = false;   // game code moved it: its move stands
            continue;
        }
        const BodySlot::Pose blend{lerpUnclamped(b.previousPose.position, b.stepPose.position, alpha),
                                   Quat::slerp(b.previousPose.rotation, b.stepPose.rotation, alpha)};
        place(o, blend);
        b.shownPose = localPose(o);
        b.showing = true;
    }
}

void World::step(float dt) {
    flush();
    dropHiddenPairs();
    audit();
    syncIn(dt);
    dynamics.stepSimulation(dt, 0);   // exactly one step of dt, no substeps
    writeBack();
}

}  // namespace rollway::physics
