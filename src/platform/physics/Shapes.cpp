/*
 * Turns collider descriptions into Bullet shapes, with a Geometry record of the same scaled
 * dimensions beside each, and derives volume and inertia from the results. makeShape comes first:
 * unitInertia reads both the shape and the geometry of every slot it is given. Sizes are made
 * positive on the way in, which keeps volumes and margins above zero for ordinary dimensions.
 */
#include "platform/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/scene/Object.h"

namespace rollway::physics {

namespace {

constexpr float smallest = 0.001f;

// NaN and infinity are replaced as well as zero and negatives. The collider must be on an object,
// since the warning reads its name.
float positive(float v, const Collider& c, const char* what) {
    if (v > 0 && std::isfinite(v)) return v;
    Log::warning("physics: " + c.classInfo().name + " on '" + c.object()->name() + "' has " + what +
                 " that is not positive; using 0.001");
    return smallest;
}

// Bullet keeps a rounding margin inside box and cylinder dimensions; thin shapes get a thinner one.
template <class Shape>
void fitMargin(Shape& shape, float thinnest) {
    // A fifth of the thinnest half dimension, capped at 0.04: a half height of 0.05 gets 0.01, and
    // from 0.2 upward the cap applies.
    shape.setMargin(std::min(0.04f, 0.2f * thinnest));
}

}  // namespace

std::unique_ptr<btCollisionShape> makeShape(const Collider& collider, Vec3 scale, Geometry& g) {
    const ColliderShape s = collider.shape();
    // A mirrored scale of -2 sizes the shape like 2.
    const Vec3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    // Clears the caller's record, so no dimension of an earlier kind survives in it.
    g = Geometry{};
    g.kind = s.kind;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            g.half = {positive(s.size.x * a.x, collider, "a width") * 0.5f,
                      positive(s.size.y * a.y, collider, "a height") * 0.5f,
                      positive(s.size.z * a.z, collider, "a depth") * 0.5f};
            auto box = std::make_unique<btBoxShape>(toBt(g.half));
            fitMargin(*box, std::min({g.half.x, g.half.y, g.half.z}));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            // A Bullet sphere cannot be stretched, so the largest axis decides: radius 0.5 at
            // scale (1, 3, 2) becomes 1.5.
            g.radius = positive(s.size.x * std::max({a.x, a.y, a.z}), collider, "a radius");
            return std::make_unique<btSphereShape>(g.radius);
        }
        case ColliderShape::Kind::Cylinder: {
            // Keeps the index into along[] within range.
            const int axis = std::clamp(s.axis, 0, 2);
            const float along[3] = {a.x, a.y, a.z};
            // The modulo picks the two axes other than the cylinder's own. For axis 1 and scale
            // (2, 5, 3), the radius scales by 3 and the height by 5.
            const float across = std::max(along[(axis + 1) % 3], along[(axis + 2) % 3]);
            g.axis = axis;
            g.radius = positive(s.size.x * across, collider, "a radius");
            g.halfHeight = positive(s.size.y * along[axis], collider, "a height") * 0.5f;
            std::unique_ptr<btCylinderShape> cylinder;
            // Bullet has one class per cylinder axis, and each expects the half height in that
            // axis's place of the half extents.
            if (axis == 0) cylinder = std::make_unique<btCylinderShapeX>(btVector3(g.halfHeight, g.radius, g.radius));
            else if (axis == 1) cylinder = std::make_unique<btCylinderShape>(btVector3(g.radius, g.halfHeight, g.radius));
            else cylinder = std::make_unique<btCylinderShapeZ>(btVector3(g.radius, g.radius, g.halfHeight));
            fitMargin(*cylinder, std::min(g.radius, g.halfHeight));
            return cylinder;
        }
        case ColliderShape::Kind::Wedge: {
            g.half = {positive(s.size.x * a.x, collider, "a width") * 0.5f,
                      positive(s.size.y * a.y, collider, "a height") * 0.5f,
                      positive(s.size.z * a.z, collider, "a depth") * 0.5f};
            const Vec3 h = g.half;
            // Four floor corners, then the two top corners at +z; there are none at the top of -z,
            // which leaves the slope.
            const btVector3 corners[6] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, h.z},
                                          {h.x, -h.y, h.z},   {-h.x, h.y, h.z},  {h.x, h.y, h.z}};
            // The stride is that of btVector3, which holds four floats rather than three. The hull
            // copies the points, so the local array may go out of scope.
            auto hull = std::make_unique<btConvexHullShape>(&corners[0].x(), 6, int(sizeof(btVector3)));
            // A hull's margin lies outside its corners: keep it to a centimetre.
            hull->setMargin(std::min(0.01f, 0.2f * std::min({h.x, h.y, h.z})));
            return hull;
        }
    }
    // Reached only for a kind outside the four cases, so the caller still gets a shape and not
    // null.
    return std::make_unique<btSphereShape>(smallest);
}

float volume(const Geometry& g) {
    switch (g.kind) {
        case ColliderShape::Kind::Box: return 8 * g.half.x * g.half.y * g.half.z;
        // Half the box of the same half extents, since the slope cuts it along a diagonal.
        case ColliderShape::Kind::Wedge: return 4 * g.half.x * g.half.y * g.half.z;
        case ColliderShape::Kind::Sphere: return 4.0f / 3.0f * std::numbers::pi_v<float> * g.radius * g.radius * g.radius;
        case ColliderShape::Kind::Cylinder: return std::numbers::pi_v<float> * g.radius * g.radius * 2 * g.halfHeight;
    }
    return 0;
}

btVector3 unitInertia(const std::vector<ColliderSlot*>& solids) {
    float total = 0;
    for (const ColliderSlot* s : solids) total += volume(s->geometry);
    // Also avoids dividing by a zero total. Zero inertia would not do as a fallback, because
    // Bullet takes it as a body that cannot turn.
    if (solids.empty() || !(total > 0)) return btVector3(1, 1, 1) / 6.0f;   // a unit cube's
    btVector3 sum(0, 0, 0);
    for (const ColliderSlot* s : solids) {
        // Shares add up to 1: volumes 3 and 1 give 0.75 and 0.25. The result therefore has to be
        // multiplied by the real mass.
        const float m = volume(s->geometry) / total;
        btVector3 own;
        s->shape->calculateLocalInertia(m, own);
        // Turned into the body's axes (the diagonal is what a body keeps) ...
        const btMatrix3x3& r = s->local.getBasis();
        // This is the diagonal of R · I · Rᵀ. A quarter turn about z changes (1, 2, 3) into (2, 1,
        // 3).
        for (int i = 0; i < 3; ++i)
            sum[i] += r[i][0] * r[i][0] * own.x() + r[i][1] * r[i][1] * own.y() + r[i][2] * r[i][2] * own.z();
        // ... and moved off the origin.
        const btVector3& d = s->local.getOrigin();
        // The parallel axis theorem: mass times squared distance from each axis. A share of 0.5 at
        // (3, 0, 0) adds (0, 4.5, 4.5).
        sum += m * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(), d.x() * d.x() + d.y() * d.y());
    }
    return sum;
}

}  // namespace rollway::physics
