#pragma once
// A platform's fixed geometry in one mesh. The parts of a template copy that never move,
// switch or change (opaque boxes, wedges and quads whose objects, up to the copy's root,
// carry nothing but their look and static colliders, and that no reference in the template
// names) are drawn with one mesh in the root's space, their colours in the vertices, so a
// whole platform's road, rails, sleepers, walls and blocks cost one instance. Round parts
// stay instanced, each at its own level of detail (MeshDetail.h); moving, collectable and
// see-through parts stay instanced too.
//
// Built once per compiled template (from its prototype, not from a copy), so laying a
// platform copies no vertices. CPU only.

#include <cstdint>
#include <vector>

namespace rollway {

class Prototype;

// One merged vertex as the scene shader reads it: position and normal (locations 0 and 1),
// and the colours an instance would have carried (locations 9 and 10: rgba; rgb own light,
// a fog flag).
struct MergedVertex {
    float position[3];
    float normal[3];
    float colour[4];
    float emissive[4];
};
static_assert(sizeof(MergedVertex) == 14 * sizeof(float));

struct MergedMesh {
    std::uint64_t prototype = 0;                // its serial
    // In the copy root's space; emptied once the renderer holds them on the GPU.
    std::vector<MergedVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<bool> merged;                   // by object number: its look is in the mesh
    std::size_t parts = 0;                      // looks merged
    float centre[3] = {0, 0, 0};                // bounding sphere, root space
    float radius = 0;
};

// The merged mesh of a template's copies; `parts` 0 when nothing qualifies.
MergedMesh mergeFixedParts(const Prototype& prototype);

}  // namespace rollway
