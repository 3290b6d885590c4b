// Trigger and contact events, computed after each step from Bullet's contact manifolds:
// the touching pairs of this step are compared with those of the last one.

#include <algorithm>

#include "platform/physics/BulletWorld.h"
#include "platform/scene/Object.h"

namespace rollway::physics {

namespace {

// Orders by the two serials, then contacts before triggers. Both lists that collectEvents() merges
// must be sorted by this same rule, and serials, unlike addresses, do not vary with memory layout.
bool pairLess(const Pair& x, const Pair& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.trigger < y.trigger;
}

// The trigger flag is part of the identity: if a touching pair turns from contact to trigger with
// its serials unchanged, the contact ends and a trigger begins.
bool samePair(const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b && x.trigger == y.trigger; }

// Empty when the body sits on the collider's own object, so that deliverEvents() does not tell
// that object twice.
ObjectRef bodyObjectOf(const ColliderSlot& s) {
    if (!s.body || s.body->object == s.object) return {};
    return s.body->ref;
}

void call(Behaviour& b, EventKind kind, const Collision& c) {
    switch (kind) {
        case EventKind::TriggerBegin: b.triggerBegin(c); break;
        case EventKind::TriggerStay: b.triggerStay(c); break;
        case EventKind::TriggerEnd: b.triggerEnd(c); break;
        case EventKind::ContactBegin: b.contactBegin(c); break;
        case EventKind::ContactEnd: b.contactEnd(c); break;
    }
}

// Every enabled behaviour of a live, active object; behaviours added meanwhile wait for the next event.
void deliverTo(const ObjectRef& target, EventKind kind, const Collision& c) {
    Object* o = target.get();
    if (!o) return;
    const std::size_t n = o->behaviours().size();
    // The size is read again each round because a handler may remove behaviours.
    for (std::size_t i = 0; i < n && i < o->behaviours().size(); ++i) {
        if (!o->shown()) return;
        std::shared_ptr<Behaviour> b = o->behaviours()[i];   // kept alive through the call
        if (b->enabled) call(*b, kind, c);
    }
}

}  // namespace

// Finds the collider a Bullet object stands for. For a compound body the child index picks the
// part, so parts must keep the order of the compound's children: with three parts, 0 to 2 are
// valid, and -1 or 3 gives null, which makes the caller skip the manifold.
ColliderSlot* World::colliderOf(const btCollisionObject* object, int childIndex) const {
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    const BodySlot* b = tag->body;
    if (!b || b->parts.empty()) return nullptr;
    if (b->compound) {
        if (childIndex < 0 || std::size_t(childIndex) >= b->parts.size()) return nullptr;
        return b->parts[std::size_t(childIndex)];
    }
    return b->parts.front();
}

// Run this once per step, before deliverEvents(). A second run without a step would compare the
// pairs with themselves and lose the begins and ends.
void World::collectEvents() {
    current.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold while bounding boxes overlap, even if the shapes are apart;
        // without points nothing touches.
        if (points == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderSlot* sa = colliderOf(m->getBody0(), first.m_index0);
        ColliderSlot* sb = colliderOf(m->getBody1(), first.m_index1);
        if (!sa || !sb || sa == sb) continue;

        Pair p;
        p.trigger = sa->trigger || sb->trigger;
        if (!p.trigger) {
            // The deepest point; Bullet's normal points from body 1 toward body 0.
            const btManifoldPoint* deepest = &first;
            // Distance is negative when shapes overlap, so the smallest is the deepest: -0.02
            // beats -0.005 and gives a depth of 0.02.
            for (int k = 1; k < points; ++k)
                if (m->getContactPoint(k).getDistance() < deepest->getDistance()) deepest = &m->getContactPoint(k);
            p.point = fromBt((deepest->getPositionWorldOnA() + deepest->getPositionWorldOnB()) * 0.5f);
            p.normal = fromBt(deepest->m_normalWorldOnB);
            p.depth = -deepest->getDistance();
        }
        // The lower serial goes first, so a pair compares equal between steps whichever way round
        // Bullet lists its bodies. The normal flips with the swap and so points toward a.
        if (sb->serial < sa->serial) {
            std::swap(sa, sb);
            p.normal = -p.normal;
        }
        p.a = sa->serial;
        p.b = sb->serial;
        p.objectA = sa->ref;
        p.bodyA = bodyObjectOf(*sa);
        p.objectB = sb->ref;
        p.bodyB = bodyObjectOf(*sb);
        current.push_back(p);
    }
    std::sort(current.begin(), current.end(), pairLess);
    // One pair of colliders may show in more than one manifold: keep the deepest contact.
    std::size_t w = 0;
    // Sorting has put equal pairs side by side, and w never passes r, so the list can be compacted
    // in place.
    for (std::size_t r = 0; r < current.size(); ++r) {
        if (w > 0 && samePair(current[w - 1], current[r])) {
            if (current[r].depth > current[w - 1].depth) current[w - 1] = current[r];
        } else {
            current[w++] = current[r];
        }
    }
    current.resize(w);

    events.clear();
    std::size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        // Merges the two sorted lists, taking the smaller pair first. With 1-2 and 1-4 before, and
        // 1-4 and 2-3 now, 1-2 ends, 1-4 goes on and 2-3 begins.
        if (j == current.size() || (i < previous.size() && pairLess(previous[i], current[j]))) {
            // An ended pair carries the point and normal from the last step in which it touched.
            const Pair& gone = previous[i++];
            events.push_back({gone.trigger ? EventKind::TriggerEnd : EventKind::ContactEnd, gone});
        } else if (i == previous.size() || pairLess(current[j], previous[i])) {
            const Pair& begun = current[j++];
            events.push_back({begun.trigger ? EventKind::TriggerBegin : EventKind::ContactBegin, begun});
        } else {
            const Pair& still = current[j++];
            ++i;
            // A contact that goes on sends no event.
            if (still.trigger) events.push_back({EventKind::TriggerStay, still});
        }
    }
    // This step's pairs become the reference for the next; the old list's storage is reused.
    previous.swap(current);
}

void World::deliverEvents() {
    for (const Event& e : events) {
        const Pair& p = e.pair;
        // The normal points toward a, so a gets it as it is and b gets it negated: each side sees
        // it pointing toward itself.
        const Collision toA{p.objectB, p.point, p.normal};
        const Collision toB{p.objectA, p.point, -p.normal};
        deliverTo(p.objectA, e.kind, toA);
        if (p.bodyA) deliverTo(p.bodyA, e.kind, toA);
        deliverTo(p.objectB, e.kind, toB);
        if (p.bodyB) deliverTo(p.bodyB, e.kind, toB);
    }
}

}  // namespace rollway::physics
