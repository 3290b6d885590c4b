/*
 * Bakes the fixed, opaque, non-round parts of a prototype into one vertex and index list in the
 * root's space. A first pass finds which objects stay still and where they lie, a second picks
 * those that can be merged, and the sorted result is appended in chunks along z, each with a
 * bounding sphere. The merged flags tell which objects the list already contains; the root, object
 * 0, is never one of them.
 */
#include "platform/render/MergedGeometry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/CameraMath.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshDetail.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Prototype.h"

namespace rollway {
namespace {

// Behaviours that neither move their object nor switch it: its look and static colliders.
bool keepsStill(std::string_view cls) {
    // A class not named here counts as moving, so an object carrying it, and everything below that
    // object, stays unmerged.
    return cls == "MeshRenderer" || cls == "BoxCollider" || cls == "WedgeCollider" || cls == "CylinderCollider" ||
           cls == "SphereCollider";
}

// The one MeshRenderer of object `n`, or null when it has none or more than one.
const MeshRenderer* lookOf(const Prototype& p, std::size_t n) {
    const MeshRenderer* found = nullptr;
    for (std::size_t k = 0; k < p.behaviourCount(n); ++k) {
        if (p.behaviourClass(n, k).name != "MeshRenderer") continue;
        // The merged flag is per object, so an object with two looks cannot be half merged and is
        // left out.
        if (found) return nullptr;
        found = static_cast<const MeshRenderer*>(p.behaviourValues(n, k));
    }
    return found;
}

}  // namespace

MergedMesh mergeFixedParts(const Prototype& p) {
    MergedMesh out;
    out.prototype = p.serial();
    const std::size_t count = p.objectCount();
    out.merged.assign(count, false);
    // Whether each object and every one up to (not counting) the root stays as laid, and
    // its place in the root's space. Parents come before their children.
    std::vector<char> still(count, 0);
    std::vector<glm::mat4> inRoot(count, glm::mat4(1));
    for (std::size_t n = 1; n < count; ++n) {
        const Prototype::Part part = p.part(n);
        bool ok = part.active && !part.aimedAt;
        for (std::size_t k = 0; ok && k < p.behaviourCount(n); ++k) ok = keepsStill(p.behaviourClass(n, k).name);
        const std::size_t up = part.parent;
        // The root is exempt because the result is in its space; still[0] is 0, so testing it
        // would rule out every part.
        if (up != 0) ok = ok && still[up];
        still[n] = ok;
        // Filled for moving objects too. Without rotation or scale, a part at z 5 under a parent
        // at z 10 gets z 15.
        inRoot[n] = (up == 0 ? glm::mat4(1) : inRoot[up]) * localMatrix(part.position, part.rotation, part.scale);
    }
    // The parts to merge, by their place along the track.
    struct Part {
        std::size_t number;
        const MeshRenderer* look;
        MeshForm form;
        float z;
    };
    std::vector<Part> parts;
    for (std::size_t n = 1; n < count; ++n) {
        if (!still[n]) continue;
        const MeshRenderer* look = lookOf(p, n);
        if (!look || !look->enabled || look->colour.a < 0.999f) continue;
        const MeshForm* form = look->form();
        if (!form) continue;
        // The normalised form is also the key by which equal shapes are shared below.
        const MeshForm key = normalised(*form);
        if (isRound(key.shape)) continue;
        parts.push_back({n, look, key, inRoot[n][3].z});
    }
    // Past this point parts.front() and the final closeChunk() need at least one part.
    if (parts.empty()) return out;
    // Brings the parts of one chunk together, so its indices form a single run; the stable sort
    // keeps object order between equal z.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.z < b.z; });

    std::vector<MeshData> shapes;
    std::vector<MeshForm> forms;
    const float firstZ = parts.front().z;
    std::size_t chunkStart = 0;   // first vertex of the chunk being filled
    // Finishes the last chunk from everything appended since it was opened, so it must run before
    // the next one is pushed. The centre is the middle of the bounding box and the radius reaches
    // the farthest vertex: a unit cube gives about 0.866.
    auto closeChunk = [&] {
        MergedChunk& c = out.chunks.back();
        c.indexCount = std::uint32_t(out.indices.size()) - c.firstIndex;
        glm::vec3 low(INFINITY), high(-INFINITY);
        for (std::size_t v = chunkStart; v < out.vertices.size(); ++v) {
            const glm::vec3 at(out.vertices[v].position[0], out.vertices[v].position[1], out.vertices[v].position[2]);
            low = glm::min(low, at);
            high = glm::max(high, at);
        }
        const glm::vec3 centre = (low + high) * 0.5f;
        for (std::size_t v = chunkStart; v < out.vertices.size(); ++v) {
            const glm::vec3 at(out.vertices[v].position[0], out.vertices[v].position[1], out.vertices[v].position[2]);
            c.radius = std::max(c.radius, glm::length(at - centre));
        }
        c.centre[0] = centre.x;
        c.centre[1] = centre.y;
        c.centre[2] = centre.z;
    };
    int chunk = -1;
    for (const Part& part : parts) {
        // The sort makes the difference zero or more, so the cast rounds down: 2.5 chunk lengths
        // past the first part is chunk 2. A part goes by its origin, so its vertices may reach
        // beyond that stretch, and a stretch with no parts gets no chunk.
        const int at = int((part.z - firstZ) / MergedMesh::chunkLength);
        if (at != chunk) {
            if (chunk >= 0) closeChunk();
            chunk = at;
            out.chunks.push_back({std::uint32_t(out.indices.size()), 0, {0, 0, 0}, 0});
            chunkStart = out.vertices.size();
        }
        // forms and shapes run in parallel, so each distinct form is built once.
        std::size_t s = 0;
        while (s < forms.size() && !(forms[s] == part.form)) ++s;
        if (s == forms.size()) {
            forms.push_back(part.form);
            shapes.push_back(buildMesh(part.form));
        }
        const MeshData& mesh = shapes[s];
        const glm::mat4& m = inRoot[part.number];
        // The inverse transpose keeps normals square to their faces under uneven scale: with scale
        // (2, 1, 1), (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(m)));
        const MeshRenderer& look = *part.look;
        const auto first = std::uint32_t(out.vertices.size());
        for (const MeshVertex& v : mesh.vertices) {
            const glm::vec3 at = glm::vec3(m * glm::vec4(v.px, v.py, v.pz, 1));
            glm::vec3 normal = normals * glm::vec3(v.nx, v.ny, v.nz);
            const float length = glm::length(normal);
            if (length > 0) normal /= length;
            // Colour, emission and the fog switch go into every vertex, so parts with different
            // looks can share a chunk.
            out.vertices.push_back({{at.x, at.y, at.z},
                                    {normal.x, normal.y, normal.z},
                                    {look.colour.r, look.colour.g, look.colour.b, look.colour.a},
                                    {look.emissive.r, look.emissive.g, look.emissive.b, look.fog ? 1.0f : 0.0f}});
        }
        // Mesh indices count from the part's own first vertex: index 2 of a part starting at
        // vertex 24 becomes 26.
        for (std::uint32_t i : mesh.indices) out.indices.push_back(first + i);
        out.merged[part.number] = true;
        ++out.parts;
    }
    // The loop closes a chunk only when the next begins, so the last is closed here.
    closeChunk();
    return out;
}

}  // namespace rollway
