// Round bodies on static boxes and ramps: contacts rebuilt from the shapes' true geometry.
//
// Bullet's narrow phase gives a rolling cylinder or sphere on a box contact points that
// wander off its lowest point, and where the track's boxes meet it reports the next box's
// front edge, ahead of the body's lowest point. The solver sees the material of a rolling
// body there moving down into the box and kicks it up: a hop at every seam, and a steady
// wobble in between. So a new contact between a round body and a static box or wedge is
// rebuilt: its normal is that of the face the body's centre lies farthest outside of, its
// point the body's deepest point toward that face. If that point is past the face's edge
// and a flush face of another static collider the body touches carries it, the contact is
// a seam's edge and is dropped; past an edge with nothing flush beyond it (the end of a
// platform, the top of a ramp) Bullet's own edge contact stands, so the body tips over.

#include <cmath>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/Polytope.h"

namespace rollway::physics {

namespace {

// How far past a face's edge its plane still carries a body, and how flush a neighbour must be.
constexpr float edgeSlack = 0.001f;
constexpr float flush = 0.01f;

// The deepest point of a round collider toward `down` (world), or false when the shape
// meets the face flat (a cylinder on its end), where Bullet's contacts are good.
bool deepestPoint(const ColliderSlot& round, const btTransform& frame, const btVector3& down,
                  const btVector3& witness, btVector3& out) {
    const Geometry& g = round.geometry;
    const btVector3& centre = frame.getOrigin();
    if (g.kind == ColliderShape::Kind::Sphere) {
        out = centre + down * g.radius;
        return true;
    }
    const btVector3 axis = frame.getBasis().getColumn(g.axis);
    const float along = down.dot(axis);
    const btVector3 across = down - axis * along;
    if (across.length2() < 1e-6f) return false;
    float axial;
    if (std::fabs(along) < 0.05f) {
        // Lying on the face along a line: keep the narrow phase's spread along it.
        axial = std::clamp((witness - centre).dot(axis), -g.halfHeight, g.halfHeight);
    } else {
        axial = along > 0 ? g.halfHeight : -g.halfHeight;
    }
    out = centre + axis * axial + across.normalized() * g.radius;
    return true;
}

// Whether a flush face of another static polytope the body touches holds this point (world).
bool carriedByNeighbour(const World& world, const btCollisionObject* body, const ColliderSlot& self,
                        const btVector3& point, const btVector3& normal) {
    const int n = world.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = world.dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == body ? m->getBody1()
                                         : m->getBody1() == body ? m->getBody0()
                                                                 : nullptr;
        if (!other) continue;
        auto* tag = static_cast<const ObjectTag*>(other->getUserPointer());
        const ColliderSlot* s = tag ? tag->collider : nullptr;
        if (!s || s == &self || s->body || s->trigger || !isPolytope(s->geometry)) continue;
        const btTransform& xf = other->getWorldTransform();
        const Vec3 local = fromBt(xf.invXform(point));
        const Vec3 localNormal = fromBt(xf.getBasis().transpose() * normal);
        Face faces[6];
        const int count = facesOf(s->geometry, faces);
        for (int k = 0; k < count; ++k) {
            const Face& f = faces[k];
            if (dot(f.plane.n, localNormal) < 0.9999f) continue;
            if (std::fabs(dot(f.plane.n, local) - f.plane.d) > flush) continue;
            if (withinFace(f, local, edgeSlack)) return true;
        }
    }
    return false;
}

}  // namespace

void smoothRoundContact(const World& world, btManifoldPoint& cp, const ColliderSlot& round,
                        const btCollisionObjectWrapper* roundWrap, const ColliderSlot& flat,
                        const btCollisionObjectWrapper* flatWrap, bool flatIsBody1) {
    const Geometry& g = round.geometry;
    if (g.kind != ColliderShape::Kind::Sphere && g.kind != ColliderShape::Kind::Cylinder) return;
    const btTransform& fx = flatWrap->getWorldTransform();
    const btTransform& rx = roundWrap->getWorldTransform();

    // The face the body's centre is farthest outside of.
    Face faces[6];
    const int count = facesOf(flat.geometry, faces);
    const Vec3 centre = fromBt(fx.invXform(rx.getOrigin()));
    int best = 0;
    for (int k = 1; k < count; ++k)
        if (dot(faces[k].plane.n, centre) - faces[k].plane.d > dot(faces[best].plane.n, centre) - faces[best].plane.d)
            best = k;
    const Face& face = faces[best];
    const btVector3 outward = fx.getBasis() * toBt(face.plane.n);

    const btVector3& witness = flatIsBody1 ? cp.m_positionWorldOnA : cp.m_positionWorldOnB;
    btVector3 deepest;
    if (!deepestPoint(round, rx, -outward, witness, deepest)) return;
    const Vec3 local = fromBt(fx.invXform(deepest));
    const Vec3 onFace = local - face.plane.n * (dot(face.plane.n, local) - face.plane.d);
    float apart = 0;
    if (!withinFace(face, onFace, edgeSlack)) {
        if (!carriedByNeighbour(world, roundWrap->getCollisionObject(), flat, fx * toBt(onFace), outward))
            return;   // a real edge
        apart = 1.0f;   // a seam: the neighbour carries the body; the manifold drops this point at once
    }
    const btVector3 onRound = deepest;
    const btVector3 onFlat = fx * toBt(onFace) - outward * apart;

    // Bullet's normal points from body 1 toward body 0; local points are in the objects' frames.
    const btCollisionObject* o0 = (flatIsBody1 ? roundWrap : flatWrap)->getCollisionObject();
    const btCollisionObject* o1 = (flatIsBody1 ? flatWrap : roundWrap)->getCollisionObject();
    cp.m_normalWorldOnB = flatIsBody1 ? outward : -outward;
    cp.m_positionWorldOnA = flatIsBody1 ? onRound : onFlat;
    cp.m_positionWorldOnB = flatIsBody1 ? onFlat : onRound;
    cp.m_localPointA = o0->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = o1->getWorldTransform().invXform(cp.m_positionWorldOnB);
    cp.m_distance1 = (cp.m_positionWorldOnA - cp.m_positionWorldOnB).dot(cp.m_normalWorldOnB);
}

}  // namespace rollway::physics
