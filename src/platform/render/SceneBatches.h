#pragma once
// Gathers what the 3D scene draws this frame into instanced batches: one batch per mesh
// (shape and parameters) and per opaque/translucent, holding every visible object's world
// matrix and colours. CPU only, so it runs (and is tested) without a window.
//
// A round mesh small on the screen is drawn with fewer segments (MeshDetail.h): its copies
// go into the batch of the coarser form, so one form makes at most three batches.
//
// It reads the engine's list of mesh renderers (not the object tree) and keeps each one's
// world matrix, normal matrix and bounds until its object or a parent moves (Object.h's
// transform stamps), so a frame costs a visibility test and a copy per renderer.
//
// The fixed parts of a template copy (MergedGeometry.h) are drawn with its merged mesh, and
// the copy is culled as a whole, while every one of them is on, in place and as its template
// laid it; else (one removed, switched off or moved) each is drawn instanced again. Only the
// chunks of a merged mesh in view are drawn.
//
// Contract: call gather() once per frame after the frame's updates; the batches stay valid
// until the next gather. Steady state allocates nothing (vectors keep their capacity).

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MergedGeometry.h"
#include "platform/render/Mesh.h"

namespace rollway {

class Engine;
class MeshRenderer;
class Object;
class Prototype;

// One object's per-instance data as the vertex shader reads it (attribute locations 2..10).
struct InstanceData {
    float model[16];      // world matrix, column major
    float normal[12];     // its inverse transpose's 3 x 3 part up to a scale per column, as three columns of four
    float colour[4];
    float emissive[3];
    float fog;            // 1: fogged with distance, 0: not
};
static_assert(sizeof(InstanceData) == 36 * sizeof(float));

// A template copy drawn with its merged mesh this frame: the stretch of its indices that
// holds the chunks in view, placed by the copy root's matrices (`root`'s colours unused:
// the vertices carry them).
struct MergedDraw {
    std::size_t mesh = 0;                  // in mergedMeshes()
    std::uint32_t firstIndex = 0, indexCount = 0;
    InstanceData root;
};

struct Batch {
    MeshForm form;
    bool translucent = false;
    std::vector<InstanceData> instances;
    std::size_t id = 0;   // its place in creation order, for as long as the gatherer lives
};

class SceneBatches {
public:
    SceneBatches();

    // Every enabled MeshRenderer on an active object whose bounds touch the view frustum of
    // `viewProjection`; opaque batches are sorted near to far from `eye`, translucent ones
    // far to near, and the translucent batches among themselves by their farthest instance,
    // far first. `pixelsPerUnit` is how many pixels one world unit spans on the screen at
    // one unit from the eye (the viewport's height over twice the tangent of half the
    // vertical field of view): it sets the level of detail of round meshes.
    void gather(const Engine& engine, const glm::mat4& viewProjection, glm::vec3 eye, float pixelsPerUnit);

    // Non-empty batches first (opaque, then translucent); `used()` of them hold instances.
    const std::vector<Batch>& batches() const { return batches_; }
    std::size_t used() const { return used_; }
    std::size_t instanceCount() const;
    std::size_t culled() const { return culled_; }

    // Merged meshes made so far (kept for the gatherer's life), and this frame's copies
    // drawn with them, one draw each.
    const std::vector<MergedMesh>& mergedMeshes() const { return meshes_; }
    const std::vector<MergedDraw>& mergedDraws() const { return merged_; }
    // Copies drawn merged this frame, and the looks drawn inside them.
    std::size_t mergedCopies() const { return mergedCopies_; }
    std::size_t mergedParts() const { return mergedParts_; }
    // The vertices of merged mesh `i` are no longer needed here (the GPU holds its copy).
    void releaseVertices(std::size_t i);
    // Off: every look is drawn instanced (to compare pictures with).
    void setMerging(bool on) { merging_ = on; }
    // Batches ever made (every id is below it).
    std::size_t batchCount() const { return batches_.size(); }

private:
    // One template copy seen this frame that has merged parts.
    struct Copy {
        const Object* root = nullptr;
        std::uint64_t serial = 0;            // the root's
        std::size_t mesh = 0;
        std::uint64_t laid = 0;              // transform clock when first seen
        bool seen = false, moved = false;
        std::vector<const MeshRenderer*> members;   // this frame's, on and enabled
    };
    // Where a batch goes in this frame's order.
    enum class BatchKind { Opaque, Translucent, Empty };
    static BatchKind kindOf(const Batch& b);

    // The steps of gather(), in their order.
    void startFrame(glm::vec3 eye, float pixelsPerUnit);   // last frame's instances and copies cleared
    void takeFrustum(const glm::mat4& viewProjection);
    void collect(const Engine& engine);   // every renderer shown, instanced or held for its copy
    void groupByKind();                   // opaque, translucent, empty
    void sortInstances();                 // in each batch, by distance from the eye
    void sortTranslucentBatches();        // far to near

    // Draws the renderer's look instanced (if in view).
    void add(const MeshRenderer& r);
    // Takes the renderer's look into its copy's merged mesh for this frame; false when it is
    // not a merged part.
    bool holdForMerge(const MeshRenderer& r);
    // The renderer's copy this frame, found or begun; null when its copy is gone.
    Copy* copyOf(const MeshRenderer& r, const Object* root);
    bool decideMerge(const MeshRenderer& r, const Object*& root);
    std::size_t meshFor(const Prototype& prototype);
    // Each copy seen: drawn merged as a whole (the chunks in view) or its parts instanced.
    void drawCopies();
    void drawMerged(const Copy& c, const MergedMesh& mesh);
    struct ChunkRange { int first = -1, last = -1; };
    ChunkRange chunksInView(const MergedMesh& mesh, const glm::mat4& world) const;

    // Brings the renderer's placement up to date with its object's world transform.
    void place(const MeshRenderer& r, const MeshForm& key);
    std::size_t batchFor(const MeshForm& form, bool translucent);
    float radiusOf(const MeshForm& form);

    std::uint64_t serial_;   // tells its placements from another gatherer's
    std::vector<Batch> batches_;
    std::vector<Batch> reordered_;
    std::vector<BatchKind> kinds_;
    std::vector<std::size_t> where_;   // by batch id: its index in batches_
    std::size_t used_ = 0;
    std::size_t culled_ = 0;
    glm::vec4 planes_[6];
    struct Radius { MeshForm form; float radius; };
    std::vector<Radius> radii_;
    struct Order { float distance; std::size_t index; };
    std::vector<Order> order_;
    std::vector<InstanceData> sorted_;
    glm::vec3 eye_{0};
    float pixelsPerUnit_ = 0;
    bool merging_ = true;
    std::vector<MergedMesh> meshes_;
    std::vector<MergedDraw> merged_;
    std::vector<Copy> copies_;
    std::size_t mergedCopies_ = 0, mergedParts_ = 0;
};

}  // namespace rollway
