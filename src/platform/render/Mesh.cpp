/*
 * Builds the procedural meshes as indexed triangle lists on the CPU. buildMesh normalises the
 * form, lets one shape function fill the result through a Builder, then measures the bounding
 * radius from the finished vertices. The shape functions supply positions, normals and a rough
 * outward direction, while Builder settles the winding that back-face culling relies on. Vertices
 * are shared where shading runs smoothly round a surface and repeated where normals must differ.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math/Vec.h"

namespace rollway {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Appends to a MeshData it does not own, which must outlive it. Vertices are not merged: the same
// position added twice gives two indices.
class Builder {
public:
    explicit Builder(MeshData& out) : out_(out) {}

    std::uint32_t vertex(Vec3 p, Vec3 n) {
        out_.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
        return std::uint32_t(out_.vertices.size() - 1);
    }
    // A triangle of existing vertices, turned so that it faces along `outward`.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
        Vec3 pa = pos(a), pb = pos(b), pc = pos(c);
        // The cross product is the facet's own normal. If it points against `outward`, swapping
        // two corners reverses it, so callers need not think about winding, only about a direction
        // on the right side.
        if (dot(cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
        out_.indices.insert(out_.indices.end(), {a, b, c});
    }
    // A flat polygon (convex, corners in order) with one normal.
    void flat(std::initializer_list<Vec3> corners, Vec3 normal) {
        // Taken before the corners are added, so it is the index of the first one.
        std::uint32_t first = std::uint32_t(out_.vertices.size());
        for (Vec3 c : corners) vertex(c, normal);
        // A fan from the first corner: four corners give triangles 0 1 2 and 0 2 3. This covers
        // the polygon only if it is convex and its corners run round the edge, in either
        // direction.
        for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) triangle(first, first + i, first + i + 1, normal);
    }

private:
    Vec3 pos(std::uint32_t i) const {
        const MeshVertex& v = out_.vertices[i];
        return {v.px, v.py, v.pz};
    }
    MeshData& out_;
};

// Each face has four corners of its own, 24 vertices in all, because a corner shared by three
// faces would need three normals.
void box(Builder& b) {
    const float h = 0.5f;
    b.flat({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
    b.flat({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, {-1, 0, 0});
    b.flat({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0});
    b.flat({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    b.flat({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    b.flat({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1});
}

void wedge(Builder& b) {
    const float h = 0.5f;
    b.flat({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});        // bottom
    b.flat({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});             // high back
    // The slope is the plane y = z, so its upward normal is (0, 1, -1) scaled to length 1.
    b.flat({{-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}}, Vec3{0, 1, -1}.normalized());  // slope
    b.flat({{h, -h, -h}, {h, -h, h}, {h, h, h}}, {1, 0, 0});
    b.flat({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, {-1, 0, 0});
}

void cylinder(Builder& b, int n) {
    const float r = 0.5f, h = 0.5f;
    std::vector<std::uint32_t> low, high;
    // One column more than there are segments, so that facet i can use i and i + 1 without
    // wrapping. The modulo gives the last column exactly the first one's angle; computing 2 pi
    // instead could leave a hairline gap through rounding.
    for (int i = 0; i <= n; ++i) {
        float a = 2 * pi * float(i % n) / float(n);
        Vec3 dir{std::cos(a), 0, std::sin(a)};
        low.push_back(b.vertex({dir.x * r, -h, dir.z * r}, dir));
        high.push_back(b.vertex({dir.x * r, h, dir.z * r}, dir));
    }
    for (int i = 0; i < n; ++i) {
        // The direction through the middle of the facet, used only to choose the winding; the
        // shading normals are those of the columns.
        float a = 2 * pi * (float(i) + 0.5f) / float(n);
        Vec3 out{std::cos(a), 0, std::sin(a)};
        b.triangle(low[i], low[i + 1], high[i + 1], out);
        b.triangle(low[i], high[i + 1], high[i], out);
    }
    // The caps need vertices of their own, as the side's rim normals point outwards and not up or
    // down. With 16 segments the side has 34 vertices and the caps 36.
    for (float y : {-h, h}) {
        Vec3 normal{0, y > 0 ? 1.0f : -1.0f, 0};
        std::uint32_t centre = b.vertex({0, y, 0}, normal);
        std::vector<std::uint32_t> rim;
        for (int i = 0; i <= n; ++i) {
            float a = 2 * pi * float(i % n) / float(n);
            rim.push_back(b.vertex({std::cos(a) * r, y, std::sin(a) * r}, normal));
        }
        for (int i = 0; i < n; ++i) b.triangle(centre, rim[i], rim[i + 1], normal);
    }
}

void sphere(Builder& b, int n) {
    // Half as many rings as segments keeps the facets roughly square, since pole to pole is half a
    // turn: 14 segments give 7 rings.
    const int rings = std::max(3, n / 2);
    std::vector<std::vector<std::uint32_t>> grid;
    for (int j = 0; j <= rings; ++j) {
        float theta = pi * float(j) / float(rings);          // 0 at the top
        std::vector<std::uint32_t> row;
        for (int i = 0; i <= n; ++i) {
            float phi = 2 * pi * float(i % n) / float(n);
            Vec3 d{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            row.push_back(b.vertex(d * 0.5f, d));
        }
        grid.push_back(std::move(row));
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < n; ++i) {
            float theta = pi * (float(j) + 0.5f) / float(rings), phi = 2 * pi * (float(i) + 0.5f) / float(n);
            Vec3 out{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            // At a pole a whole row lies on one point, so one triangle of each cell there would
            // have no area. The first row skips the one with its edge on the top pole, the last
            // row the one with its edge on the bottom pole. 14 segments and 7 rings leave 168
            // triangles.
            if (j > 0) b.triangle(grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], out);
            if (j < rings - 1) b.triangle(grid[j][i], grid[j + 1][i + 1], grid[j + 1][i], out);
        }
}

void torus(Builder& b, int n, float thickness) {
    const int m = std::max(6, n / 2);
    // Both are radii. Thickness 0.4 gives a tube of 0.2 around a circle of 0.3, so the outer edge
    // stays at 0.5.
    const float tube = thickness * 0.5f, ring = 0.5f - tube;
    std::vector<std::vector<std::uint32_t>> grid;
    // The point at angle u around the axis and v around the tube, with its normal; v = 0 is the
    // outer edge.
    auto at = [&](float u, float v, Vec3& normal) {
        Vec3 radial{std::cos(u), 0, std::sin(u)};
        normal = radial * std::cos(v) + Vec3{0, std::sin(v), 0};
        return radial * ring + normal * tube;
    };
    for (int i = 0; i <= n; ++i) {
        std::vector<std::uint32_t> row;
        for (int j = 0; j <= m; ++j) {
            Vec3 normal;
            Vec3 p = at(2 * pi * float(i % n) / float(n), 2 * pi * float(j % m) / float(m), normal);
            row.push_back(b.vertex(p, normal));
        }
        grid.push_back(std::move(row));
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            Vec3 out;
            // Only the normal at the middle of the cell is wanted here; the returned point is
            // dropped.
            at(2 * pi * (float(i) + 0.5f) / float(n), 2 * pi * (float(j) + 0.5f) / float(m), out);
            b.triangle(grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], out);
            b.triangle(grid[i][j], grid[i + 1][j + 1], grid[i][j + 1], out);
        }
}

void quad(Builder& b) {
    const float h = 0.5f;
    // Two faces in the same place with opposite normals and windings: culling drops one of them,
    // so each side is lit by its own normal.
    b.flat({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 0});
    b.flat({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, -1, 0});
}

// Discs from the rim inwards, all at y = 0: where they overlap the see-through colour adds up.
void blob(Builder& b, int n) {
    // At opacity 0.1 each layer lets 0.9 through: the outermost band keeps 0.9 of the ground's
    // colour, the middle, under six layers, about 0.53.
    constexpr int discs = 6;
    for (int k = 0; k < discs; ++k) {
        float r = 0.5f * float(discs - k) / float(discs);
        std::uint32_t centre = b.vertex({0, 0, 0}, {0, 1, 0});
        std::vector<std::uint32_t> rim;
        for (int i = 0; i <= n; ++i) {
            float a = 2 * pi * float(i % n) / float(n);
            rim.push_back(b.vertex({std::cos(a) * r, 0, std::sin(a) * r}, {0, 1, 0}));
        }
        for (int i = 0; i < n; ++i) b.triangle(centre, rim[i], rim[i + 1], {0, 1, 0});
    }
}

}  // namespace

// Compares against meshShapeName, so the spelling lives in one place; a new shape must join this
// list as well as that switch.
std::optional<MeshShape> meshShapeFromName(std::string_view name) {
    for (MeshShape s : {MeshShape::Box, MeshShape::Wedge, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Torus,
                        MeshShape::Quad, MeshShape::Blob})
        if (name == meshShapeName(s)) return s;
    return std::nullopt;
}

const char* meshShapeName(MeshShape shape) {
    switch (shape) {
    case MeshShape::Box: return "box";
    case MeshShape::Wedge: return "wedge";
    case MeshShape::Cylinder: return "cylinder";
    case MeshShape::Sphere: return "sphere";
    case MeshShape::Torus: return "torus";
    case MeshShape::Quad: return "quad";
    case MeshShape::Blob: return "blob";
    }
    return "?";
}

// Parameters a shape does not use become 0, so that forms which build the same mesh compare equal:
// a box with 7 segments and one with none are one key. Normalising twice changes nothing.
MeshForm normalised(MeshForm form) {
    bool round = form.shape == MeshShape::Cylinder || form.shape == MeshShape::Sphere || form.shape == MeshShape::Torus ||
                 form.shape == MeshShape::Blob;
    if (!round) return {form.shape, 0, 0};
    int fallback = form.shape == MeshShape::Torus ? 20 : form.shape == MeshShape::Sphere ? 14 : 16;  // low-poly
    // Zero and negative counts take the default; others are clamped, so 2 becomes 3 and 500
    // becomes 128.
    form.segments = form.segments <= 0 ? fallback : std::clamp(form.segments, 3, 128);
    form.thickness = form.shape == MeshShape::Torus ? std::clamp(form.thickness, 0.02f, 0.98f) : 0.0f;
    return form;
}

MeshData buildMesh(const MeshForm& raw) {
    MeshForm form = normalised(raw);
    MeshData out;
    Builder b(out);
    switch (form.shape) {
    case MeshShape::Box: box(b); break;
    case MeshShape::Wedge: wedge(b); break;
    case MeshShape::Cylinder: cylinder(b, form.segments); break;
    case MeshShape::Sphere: sphere(b, form.segments); break;
    case MeshShape::Torus: torus(b, form.segments, form.thickness); break;
    case MeshShape::Quad: quad(b); break;
    case MeshShape::Blob: blob(b, form.segments); break;
    }
    // The farthest vertex from the origin: about 0.87 for the box, 0.71 for the cylinder.
    for (const auto& v : out.vertices)
        out.boundingRadius = std::max(out.boundingRadius, std::sqrt(v.px * v.px + v.py * v.py + v.pz * v.pz));
    return out;
}

}  // namespace rollway
