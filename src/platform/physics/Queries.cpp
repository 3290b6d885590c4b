// Ray casts and sphere overlaps. Bullet's broadphase finds the candidates; the exact test
// is ours, against each collider's true dimensions (no rounding margins), so a ground
// probe measures heights to the float's precision.

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/Polytope.h"
#include "platform/scene/Object.h"

namespace rollway::physics {

namespace {

// The colliders behind one broadphase entry: a static collider or trigger itself, or every
// shown part of a rigid body.
template <class Visit>
void visitColliders(const btBroadphaseProxy* proxy, Visit& visit) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    // An object without a tag has no collider to report. Parts of a body are passed on unfiltered,
    // so visitors must apply queryable() themselves.
    if (!tag) return;
    if (tag->collider) visit(*tag->collider);
    else if (tag->body)
        for (ColliderSlot* s : tag->body->parts) visit(*s);
}

// Infinite rays look this far.
constexpr float farthest = 100000.0f;

// Ray (unit direction) against a convex solid given by planes. A ray starting inside misses.
bool rayPlanes(const Plane* planes, int count, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
    // The ray is in the solid from the last plane it enters to the first it leaves. For a box of
    // half size 1 and a ray from x = -3 along +x, the left plane gives enter = 2 and the right one
    // exit = 4, so it hits at 2 with the left plane's normal.
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    bool inside = true;
    Vec3 enterNormal;
    for (int i = 0; i < count; ++i) {
        const Plane& plane = planes[i];
        const float dist = plane.d - dot(plane.n, o);   // >= 0 on the inner side
        const float denom = dot(plane.n, d);
        // An origin exactly on a plane does not count as inside, so a ray starting on the surface
        // and heading in hits at distance 0.
        if (dist <= 0) inside = false;
        // Parallel to the plane: from the outer side the ray can never get in, otherwise this
        // plane sets no limit.
        if (denom == 0) {
            if (dist < 0) return false;
            continue;
        }
        const float at = dist / denom;
        if (denom < 0) {
            if (at > enter) {
                enter = at;
                enterNormal = plane.n;
            }
        } else {
            exit = std::min(exit, at);
        }
    }
    // enter > exit means the ray passes beside the solid, and enter < 0 that the solid lies behind
    // the origin. With no planes at all, inside stays true and the ray misses.
    if (inside || enter > exit || enter < 0 || enter > maxT) return false;
    t = enter;
    normal = enterNormal;
    return true;
}

// Solves t*t + 2bt + c = 0, which holds only for a unit direction, and takes the smaller root, the
// entry point. With radius 1 and an origin 3 away, aimed at the centre, b = -3, c = 8 and disc =
// 1, so it hits at 2.
bool raySphere(float r, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
    const float c = dot(o, o) - r * r;
    if (c < 0) return false;   // starts inside
    const float b = dot(o, d);
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float at = -b - std::sqrt(disc);
    if (at < 0 || at > maxT) return false;
    t = at;
    normal = (o + d * at) / r;
    return true;
}

float axisOf(Vec3 v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }
Vec3 withoutAxis(Vec3 v, int a) {
    if (a == 0) v.x = 0;
    else if (a == 1) v.y = 0;
    else v.z = 0;
    return v;
}
Vec3 unitAxis(int a) { return a == 0 ? Vec3::right() : (a == 1 ? Vec3::up() : Vec3::forward()); }

// Splits the ray into a part across the axis, tested as a circle, and a part along it, tested
// against one cap. The direction must be of unit length for t to be a distance.
bool rayCylinder(const Geometry& g, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
    const int a = g.axis;
    const float R = g.radius, H = g.halfHeight;
    const Vec3 ro = withoutAxis(o, a), rd = withoutAxis(d, a);
    const float oa = axisOf(o, a), da = axisOf(d, a);
    if (dot(ro, ro) < R * R && std::fabs(oa) < H) return false;   // starts inside
    bool hit = false;
    float best = maxT;
    // The side.
    const float A = dot(rd, rd);
    // A is 0 for a ray along the axis, which can only meet a cap. Otherwise it shrinks as the ray
    // tilts toward the axis, hence the division by A that raySphere() does not need.
    if (A > 0) {
        const float B = dot(ro, rd);
        const float C = dot(ro, ro) - R * R;
        const float disc = B * B - A * C;
        if (disc >= 0) {
            const float at = (-B - std::sqrt(disc)) / A;
            // The circle test treats the cylinder as endless, so a side hit beyond the half height
            // is dropped and left to the cap.
            if (at >= 0 && at <= best && std::fabs(oa + da * at) <= H) {
                best = at;
                normal = (ro + rd * at) / R;
                hit = true;
            }
        }
    }
    // The cap facing the ray.
    if (da != 0) {
        // Only the cap the ray travels against can be an entry: going up, that is the lower one.
        // From -5 with da = 1 and H = 2, at = (-2 + 5) / 1 = 3.
        const float s = da > 0 ? -1.0f : 1.0f;
        const float at = (s * H - oa) / da;
        const Vec3 q = ro + rd * at;
        // best already holds any side hit, so the cap wins only if it is no farther; on the rim
        // the cap's normal is used.
        if (at >= 0 && at <= best && dot(q, q) <= R * R) {
            best = at;
            normal = unitAxis(a) * s;
            hit = true;
        }
    }
    if (hit) t = best;
    return hit;
}

// --- sphere overlap: distance from a point to each shape ---------------------------------------

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float pointSegmentSq(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len = dot(ab, ab);
    // The projection is clamped to the segment's ends. A segment of zero length would divide by
    // zero, so its start point is used.
    const float s = len > 0 ? clampf(dot(p - a, ab) / len, 0, 1) : 0;
    const Vec3 q = a + ab * s;
    return dot(p - q, p - q);
}

// Squared distance from p to a convex polygon (corners in order) with outward normal n.
float pointPolygonSq(Vec3 p, const Vec3* corners, int count, Vec3 n) {
    bool within = true;
    for (int i = 0; i < count; ++i) {
        const Vec3 a = corners[i], b = corners[(i + 1) % count];
        // With corners counter-clockwise seen from outside, the cross product of edge and normal
        // points out of the polygon. The opposite corner order would turn this test around.
        if (dot(cross(b - a, n), p - a) > 0) within = false;   // outside this edge
    }
    if (within) {
        // Straight above or below the face the nearest point is on its plane, so the height is the
        // distance; this needs a unit normal.
        const float h = dot(p - corners[0], n);
        return h * h;
    }
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i) best = std::min(best, pointSegmentSq(p, corners[i], corners[(i + 1) % count]));
    return best;
}

// Expects the centre in the collider's own space. Apart from the sphere case, it compares the
// squared distance to the nearest point with r * r, so exact touching counts: a box of half size 1
// and a sphere of radius 2 centred at x = 3 give 4 <= 4.
bool sphereTouches(const Geometry& g, Vec3 c, float r) {
    switch (g.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 q{clampf(c.x, -g.half.x, g.half.x), clampf(c.y, -g.half.y, g.half.y),
                         clampf(c.z, -g.half.z, g.half.z)};
            return dot(c - q, c - q) <= r * r;
        }
        case ColliderShape::Kind::Sphere: return dot(c, c) <= (r + g.radius) * (r + g.radius);
        case ColliderShape::Kind::Cylinder: {
            const int a = g.axis;
            Vec3 radial = withoutAxis(c, a);
            const float len = radial.length();
            // A centre within the radius keeps its radial part, so one inside the cylinder has
            // distance 0; one farther out is pulled back to the side.
            if (len > g.radius) radial = radial * (g.radius / len);
            const Vec3 q = radial + unitAxis(a) * clampf(axisOf(c, a), -g.halfHeight, g.halfHeight);
            return dot(c - q, c - q) <= r * r;
        }
        case ColliderShape::Kind::Wedge: {
            Face faces[6];
            const int count = facesOf(g, faces);
            bool inside = true;
            for (int i = 0; i < count; ++i)
                if (dot(faces[i].plane.n, c) > faces[i].plane.d) inside = false;
            // Needed because the faces below only give the distance to the surface, and a small
            // sphere deep inside would be missed.
            if (inside) return true;
            float best = std::numeric_limits<float>::infinity();
            for (int i = 0; i < count; ++i)
                best = std::min(best, pointPolygonSq(c, faces[i].corners, faces[i].count, faces[i].plane.n));
            return best <= r * r;
        }
    }
    return false;
}

Vec3 transformInverse(const btTransform& t, Vec3 p) { return fromBt(t.invXform(toBt(p))); }
// A row vector times the basis: the basis transposed, i.e. the inverse rotation.
Vec3 rotateInverse(const btTransform& t, Vec3 v) { return fromBt(toBt(v) * t.getBasis()); }

}  // namespace

// The layer test is one bit against the mask: layer 2 has the bit value 4, which the default ray
// cast mask leaves clear.
bool World::queryable(const ColliderSlot& s, std::uint32_t mask, bool triggers) const {
    if (!s.inWorld || !(s.layerBit & mask) || (s.trigger && !triggers)) return false;
    // Left the scene since the last step: it is taken out then, but is gone already.
    return s.owner->enabled && s.object->shown();
}

// Needs a slot with its own Bullet object or a body. A part's place is the body's pose times its
// offset within the body.
btTransform World::worldTransform(const ColliderSlot& s) const {
    if (s.own) return s.own->getWorldTransform();
    return s.body->rigid->getWorldTransform() * s.local;
}

// The ray (unit direction) against one collider placed at `xf`: its distance and the
// normal there in the collider's space, when it hits no farther than `maxT`.
static bool rayHits(const ColliderSlot& s, const btTransform& xf, Vec3 origin, Vec3 dir, float maxT, float& t, Vec3& n) {
    // The transform only turns and shifts, so lengths stay the same and the distances found for
    // different colliders can be compared directly.
    const Vec3 o = transformInverse(xf, origin);
    const Vec3 d = rotateInverse(xf, dir);
    switch (s.geometry.kind) {
        case ColliderShape::Kind::Box:
        case ColliderShape::Kind::Wedge: return rayPlanes(s.planes, s.planeCount, o, d, maxT, t, n);
        case ColliderShape::Kind::Sphere: return raySphere(s.geometry.radius, o, d, maxT, t, n);
        case ColliderShape::Kind::Cylinder: return rayCylinder(s.geometry, o, d, maxT, t, n);
    }
    return false;
}

std::optional<RaycastHit> World::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                                         bool triggers) {
    const float length = direction.length();
    // The comparisons are written negated so that NaN is refused too. A distance of 0 or infinity
    // is allowed.
    if (!(length > 0) || !(maxDistance >= 0) || !std::isfinite(length)) return std::nullopt;
    // Takes in waiting changes, which is how a query sees colliders added since the last step.
    flush();
    const Vec3 dir = direction / length;
    // Limits only the broadphase look-up, which needs a finite end point; the exact test still
    // works with maxDistance.
    const float reach = std::min(maxDistance, farthest);

    struct Best {
        const ColliderSlot* slot = nullptr;
        float t = 0;
        Vec3 normal;
    } best;
    best.t = maxDistance;

    auto test = [&](const ColliderSlot& s) {
        if (!queryable(s, mask, triggers)) return;
        const btTransform xf = worldTransform(s);
        float t = 0;
        Vec3 n;
        // best.t shrinks with each hit, so farther colliders fail in here. One at the same
        // distance still passes, and the serials then decide.
        if (!rayHits(s, xf, origin, dir, best.t, t, n)) return;
        // Nearest wins; at equal distance the earlier collider, so every run picks the same.
        if (best.slot && (t > best.t || (t == best.t && s.serial > best.slot->serial))) return;
        best = {&s, t, fromBt(xf.getBasis() * toBt(n))};
    };

    struct Candidates : btBroadphaseRayCallback {
        const World* world;
        decltype(test)* visit;
        bool process(const btBroadphaseProxy* proxy) override {
            visitColliders(proxy, *visit);
            return true;
        }
    } candidates;
    candidates.world = this;
    candidates.visit = &test;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    const btVector3 along = to - from;
    const btVector3 unit = toBt(dir);
    for (int i = 0; i < 3; ++i) {
        // A direction component of 0 gets a huge inverse instead of a division by zero; the
        // broadphase uses these values to test the ray against its boxes.
        candidates.m_rayDirectionInverse[i] = unit[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / unit[i];
        candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0;
    }
    candidates.m_lambda_max = unit.dot(along);
    broadphase.rayTest(from, to, candidates);

    if (!best.slot) return std::nullopt;
    RaycastHit hit;
    hit.distance = best.t;
    hit.point = origin + dir * best.t;
    hit.normal = best.normal.normalized();
    hit.object = best.slot->ref;
    hit.collider = Ref<Collider>(best.slot->owner);
    return hit;
}

void World::raycastRow(std::span<const Vec3> origins, Vec3 direction, float maxDistance, std::uint32_t mask,
                       bool triggers, RayRow& row) {
    const float length = direction.length();
    // Refused input returns without calling row.visit() at all, not even with null.
    if (origins.empty() || !(length > 0) || !(maxDistance >= 0) || !std::isfinite(length)) return;
    flush();
    const Vec3 dir = direction / length;
    const float reach = std::min(maxDistance, farthest);
    // One look-up for the box around every ray: each ray's own look-up would find no
    // collider outside it. The entries' boxes then sort out the colliders each ray can touch.
    btVector3 low = toBt(origins[0]), high = low;
    for (Vec3 o : origins)
        for (Vec3 end : {o, o + dir * reach}) {
            low.setMin(toBt(end));
            high.setMax(toBt(end));
        }
    // A member list, so its storage is reused between calls. row.visit() must not start another
    // raycastRow() on this world, which would clear the list while it is being walked.
    rowScratch.clear();
    struct Candidates : btBroadphaseAabbCallback {
        World* world;
        std::uint32_t mask;
        bool triggers;
        bool process(const btBroadphaseProxy* proxy) override {
            // Filtering and placing happen once per collider here instead of once per ray. For a
            // part of a body, the stored box is that of the whole body.
            auto add = [&](const ColliderSlot& s) {
                if (world->queryable(s, mask, triggers))
                    world->rowScratch.push_back({&s, world->worldTransform(s), proxy->m_aabbMin, proxy->m_aabbMax});
            };
            visitColliders(proxy, add);
            return true;
        }
    } candidates;
    candidates.world = this;
    candidates.mask = mask;
    candidates.triggers = triggers;
    broadphase.aabbTest(low, high, candidates);

    for (std::size_t k = 0; k < origins.size(); ++k) {
        const Vec3 origin = origins[k];
        const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
        btVector3 rayLow = from, rayHigh = from;
        rayLow.setMin(to);
        rayHigh.setMax(to);
        const RowCandidate* best = nullptr;
        // Same starting limit and tie rule as in raycast(); change them together or the two will
        // disagree.
        float bestT = maxDistance;
        Vec3 bestNormal;
        for (const RowCandidate& c : rowScratch) {
            // A ray whose box misses the entry's box misses its colliders (a margin for rounding).
            const btScalar margin = 1e-3f;
            if (rayHigh.x() < c.low.x() - margin || rayLow.x() > c.high.x() + margin || rayHigh.y() < c.low.y() - margin ||
                rayLow.y() > c.high.y() + margin || rayHigh.z() < c.low.z() - margin || rayLow.z() > c.high.z() + margin)
                continue;
            float t = 0;
            Vec3 n;
            if (!rayHits(*c.slot, c.xf, origin, dir, bestT, t, n)) continue;
            if (best && (t > bestT || (t == bestT && c.slot->serial > best->slot->serial))) continue;
            best = &c;
            bestT = t;
            bestNormal = n;
        }
        bool more = false;
        if (!best) more = row.visit(int(k), nullptr);
        else {
            RaycastHit hit;
            hit.distance = bestT;
            hit.point = origin + dir * bestT;
            // Hits keep their normal in the collider's space, and only the winner's is turned into
            // world space.
            hit.normal = fromBt(best->xf.getBasis() * toBt(bestNormal)).normalized();
            hit.object = best->slot->ref;
            hit.collider = Ref<Collider>(best->slot->owner);
            more = row.visit(int(k), &hit);
        }
        if (!more) return;
    }
}

void World::overlapSphere(Vec3 centre, float radius, std::vector<ObjectRef>& out, std::uint32_t mask,
                          bool triggers) {
    // Cleared before the checks, so a refused radius leaves an empty list, not old results.
    out.clear();
    // A radius of 0 is allowed and tests a single point; negative, infinite and NaN radii find
    // nothing.
    if (!(radius >= 0) || !std::isfinite(radius)) return;
    flush();
    scratch.clear();
    auto test = [&](ColliderSlot& s) {
        if (!queryable(s, mask, triggers)) return;
        const btTransform xf = worldTransform(s);
        if (sphereTouches(s.geometry, transformInverse(xf, centre), radius)) scratch.push_back(&s);
    };
    struct Candidates : btBroadphaseAabbCallback {
        decltype(test)* visit;
        bool process(const btBroadphaseProxy* proxy) override {
            visitColliders(proxy, *visit);
            return true;
        }
    } candidates;
    candidates.visit = &test;
    const btVector3 r(radius, radius, radius);
    // The box around the sphere only picks candidates; a collider near its corner may still fail
    // sphereTouches().
    broadphase.aabbTest(toBt(centre) - r, toBt(centre) + r, candidates);
    // The broadphase reports in the order of its own tree, so sorting by serial gives callers a
    // stable order.
    std::sort(scratch.begin(), scratch.end(),
              [](const ColliderSlot* a, const ColliderSlot* b) { return a->serial < b->serial; });
    // An object with two touching colliders appears twice.
    for (const ColliderSlot* s : scratch) out.push_back(s->ref);
}

}  // namespace rollway::physics
