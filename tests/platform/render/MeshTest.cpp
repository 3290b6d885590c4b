// The procedural meshes: the shapes fit the unit box, face outwards, and the wedge is the
// ramp the physics expects.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Vec.h"
#include "platform/render/Mesh.h"

using namespace rollway;

namespace {

Vec3 pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }
Vec3 nrm(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }

}  // namespace

TEST(Meshes, EveryShapeFitsTheUnitBoxAndFacesOutwards) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Wedge, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Torus,
                            MeshShape::Quad, MeshShape::Blob}) {
        SCOPED_TRACE(meshShapeName(shape));
        EXPECT_EQ(meshShapeFromName(meshShapeName(shape)), shape);
        MeshData m = buildMesh({shape});
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (const auto& v : m.vertices) {
            EXPECT_LE(std::fabs(v.px), 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(v.py), 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(v.pz), 0.5f + 1e-5f);
        }
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
            Vec3 face = cross(pos(b) - pos(a), pos(c) - pos(a));
            if (face.length() < 1e-7f) continue;  // a sliver at a pole
            EXPECT_GT(dot(face, nrm(a) + nrm(b) + nrm(c)), 0) << "triangle " << i / 3;
        }
    }
    EXPECT_FALSE(meshShapeFromName("cube").has_value());
}

TEST(Meshes, TheWedgeRisesAlongPlusZFromBottomToTop) {
    MeshData m = buildMesh({MeshShape::Wedge});
    // Over the low end (z = -0.5) there is no height; over the high end (z = +0.5) the full height.
    for (const auto& v : m.vertices) {
        if (std::fabs(v.pz + 0.5f) < 1e-6f) {
            EXPECT_FLOAT_EQ(v.py, -0.5f);
        }
        // Along the slope, height follows z: y <= z everywhere.
        EXPECT_LE(v.py, v.pz + 1e-6f);
    }
    bool highTop = false, slope = false;
    for (const auto& v : m.vertices) {
        if (std::fabs(v.pz - 0.5f) < 1e-6f && std::fabs(v.py - 0.5f) < 1e-6f) highTop = true;
        if (std::fabs(v.ny - std::sqrt(0.5f)) < 1e-5f && std::fabs(v.nz + std::sqrt(0.5f)) < 1e-5f) slope = true;
    }
    EXPECT_TRUE(highTop);
    EXPECT_TRUE(slope) << "the slope faces up and back towards -z";
}

TEST(Meshes, RoundShapesTakeTheirParameters) {
    EXPECT_LT(buildMesh({MeshShape::Cylinder, 6}).vertices.size(), buildMesh({MeshShape::Cylinder, 40}).vertices.size());
    MeshData thin = buildMesh({MeshShape::Torus, 24, 0.1f});
    float top = 0;
    for (const auto& v : thin.vertices) top = std::max(top, v.py);
    EXPECT_NEAR(top, 0.05f, 1e-5f);
    EXPECT_EQ(normalised({MeshShape::Box, 12, 0.7f}), (MeshForm{MeshShape::Box, 0, 0}));
    EXPECT_EQ(normalised({MeshShape::Sphere, 0}).segments, 14);
}

// A see-through blob darkens a point once for every disc over it: most in the middle, once
// near the rim, not at all outside.
TEST(Meshes, TheBlobCoversItsMiddleMostOftenAndItsRimOnce) {
    MeshData m = buildMesh({MeshShape::Blob, 24});
    auto layersOver = [&](float x, float z) {
        int n = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = pos(m.vertices[m.indices[i]]), b = pos(m.vertices[m.indices[i + 1]]), c = pos(m.vertices[m.indices[i + 2]]);
            auto side = [&](Vec3 p, Vec3 q) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
            float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
            n += (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
        }
        return n;
    };
    struct Case { float radius; int layers; } cases[] = {{0.02f, 6}, {0.2f, 4}, {0.3f, 3}, {0.45f, 1}, {0.52f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(layersOver(c.radius, 0.011f), c.layers);
        EXPECT_EQ(layersOver(-0.013f, -c.radius), c.layers);
    }
    for (const auto& v : m.vertices) {
        EXPECT_FLOAT_EQ(v.py, 0);
        EXPECT_FLOAT_EQ(v.ny, 1);
    }
}
