#pragma once
// The procedural meshes scenes can name. Each is built once on the CPU per shape and
// parameters, and fits the unit box centred at the object's origin (x, y, z in -0.5..0.5):
//
//   "box"       the unit cube.
//   "wedge"     a ramp: a right-triangle prism. Bottom face at y = -0.5, upright back face at
//               z = +0.5; the slope rises along +z from y = -0.5 at z = -0.5 (low, open end)
//               to y = +0.5 at z = +0.5 (high end). Side faces are the triangles at x = +-0.5.
//               The same convention as the physics WedgeCollider.
//   "cylinder"  axis along y, diameter 1, height 1.
//   "sphere"    diameter 1.
//   "torus"     axis along y (lying flat in the xz plane), outer diameter 1; the tube's
//               diameter is `thickness` (so it spans y in -thickness/2..thickness/2).
//   "quad"      a flat 1 x 1 tile in the xz plane at y = 0, visible from above and below.
//   "blob"      a soft round shadow: six concentric discs of diameter 1, 5/6, ... 1/6
//               stacked in the xz plane at y = 0, facing up. Drawn see-through (colour
//               alpha < 1), each disc darkens what the larger ones did, so the shadow is
//               darkest in the middle and fades towards its rim.
//
// Triangles wind so that cross(b - a, c - a) points out of the surface.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rollway {

enum class MeshShape { Box, Wedge, Cylinder, Sphere, Torus, Quad, Blob };

// A shape and its parameters: the key of a mesh (and of an instanced batch).
struct MeshForm {
    MeshShape shape = MeshShape::Box;
    int segments = 0;          // round shapes: segments around; 0 = the shape's default
    float thickness = 0.4f;    // torus: tube diameter over outer diameter
    bool operator==(const MeshForm&) const = default;
};

// "box", "wedge", ... (exact, lower case); nullopt for any other name.
std::optional<MeshShape> meshShapeFromName(std::string_view name);
const char* meshShapeName(MeshShape shape);
// The form with defaults filled in and parameters clamped to what can be built.
MeshForm normalised(MeshForm form);

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;   // triangles
    float boundingRadius = 0;              // of the vertices about the origin
};

MeshData buildMesh(const MeshForm& form);

}  // namespace rollway
