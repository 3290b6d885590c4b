#pragma once
// A platform's fixed geometry in one mesh. The parts of a template copy that never move,
// switch or change (opaque boxes, wedges and quads whose objects, up to the copy's root,
// carry nothing but their look and static colliders, and that no reference in the template
// names) are drawn with one mesh in the root's space, their colours in the vertices, so a
// whole platform's road, rails, sleepers, walls and blocks cost one draw, culled by the
// stretches of track (chunks) in view. Round parts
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

// A stretch of the mesh along the track: the parts whose centres lie within one
// `MergedMesh::chunkLength` of z, as a range of its indices, and their bounding sphere.
// Chunks follow each other along z, so the ones in view are one range of indices.
struct MergedChunk {
    std::uint32_t firstIndex = 0, indexCount = 0;
    float centre[3] = {0, 0, 0};   // root space
    float radius = 0;
};

struct MergedMesh {
    static constexpr float chunkLength = 40;
    std::uint64_t prototype = 0;                // its serial
    // In the copy root's space; emptied once the renderer holds them on the GPU.
    std::vector<MergedVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<bool> merged;                   // by object number: its look is in the mesh
    std::size_t parts = 0;                      // looks merged
    std::vector<MergedChunk> chunks;            // along z, nearest the root's back first
};

// The merged mesh of a template's copies; `parts` 0 when nothing qualifies.
MergedMesh mergeFixedParts(const Prototype& prototype);

}  // namespace rollway
