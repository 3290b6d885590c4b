/*
 * Builds the faces of boxes and wedges from their half extents, with outward unit normals. A point
 * p is on the inner side of a plane when dot(n, p) <= d. facesOf is the one source of this data:
 * planesOf copies its planes, and withinFace relies on its corner order.
 */
#include "platform/physics/Polytope.h"

namespace rollway::physics {

namespace {
Face face(Vec3 n, std::initializer_list<Vec3> corners) {
    Face f;
    for (Vec3 c : corners) f.corners[f.count++] = c;
    // The first corner fixes the offset: a +x face at h.x = 2 gets d = 2.
    f.plane = {n, dot(n, f.corners[0])};
    return f;
}
}  // namespace

bool isPolytope(const Geometry& g) {
    return g.kind == ColliderShape::Kind::Box || g.kind == ColliderShape::Kind::Wedge;
}

// Whatever is not a box is built as a wedge, so callers must rule out round shapes first, as
// planesOf does.
int facesOf(const Geometry& g, Face (&out)[6]) {
    const Vec3 h = g.half;
    if (g.kind == ColliderShape::Kind::Box) {
        out[0] = face({1, 0, 0}, {{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}});
        out[1] = face({-1, 0, 0}, {{-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}});
        out[2] = face({0, 1, 0}, {{-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}});
        out[3] = face({0, -1, 0}, {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}});
        out[4] = face({0, 0, 1}, {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}});
        out[5] = face({0, 0, -1}, {{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}});
        return 6;
    }
    // The wedge: floor at −y, tall face at +z, the slope from the floor's −z edge to the top.
    const Vec3 A{-h.x, -h.y, -h.z}, B{h.x, -h.y, -h.z}, C{-h.x, -h.y, h.z}, D{h.x, -h.y, h.z}, E{-h.x, h.y, h.z},
        F{h.x, h.y, h.z};
    out[0] = face({0, -1, 0}, {A, B, D, C});
    out[1] = face({0, 0, 1}, {C, D, F, E});
    // At right angles to the slope's direction (0, h.y, h.z). With h.y = 3 and h.z = 4 it is (0,
    // 0.8, -0.6).
    out[2] = face(Vec3{0, h.z, -h.y}.normalized(), {A, E, F, B});
    // The sides are triangles, so count is 3 and the fourth corner stays unused.
    out[3] = face({-1, 0, 0}, {A, C, E});
    out[4] = face({1, 0, 0}, {B, F, D});
    return 5;
}

int planesOf(const Geometry& g, Plane (&out)[6]) {
    if (!isPolytope(g)) return 0;
    Face faces[6];
    const int count = facesOf(g, faces);
    for (int i = 0; i < count; ++i) out[i] = faces[i].plane;
    return count;
}

bool withinFace(const Face& f, Vec3 p, float margin) {
    for (int i = 0; i < f.count; ++i) {
        const Vec3 a = f.corners[i], b = f.corners[(i + 1) % f.count];
        const Vec3 out = cross(b - a, f.plane.n);   // points away from the face across this edge
        const float len = out.length();
        // The length of out equals the edge's length, so scaling the margin by it saves a
        // division: an edge of 4 with margin 0.1 allows 0.4. Edges of zero length are skipped.
        if (len > 0 && dot(out, p - a) > margin * len) return false;
    }
    return true;
}

}  // namespace rollway::physics
