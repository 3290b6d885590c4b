#pragma once
// Draws its object with one of the procedural meshes (Mesh.h), in the object's world
// transform. Objects with the same mesh are drawn together in one instanced batch, whatever
// their colours; translucent colours (alpha < 1) go into a second, sorted batch per mesh.
// A round mesh small on the screen is drawn with fewer segments than `segments` says, in
// the batch of that coarser form (MeshDetail.h).

#include <cstdint>
#include <string>

#include "platform/math/Colour.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshDetail.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class SceneBatches;

class MeshRenderer : public Behaviour {
    ROLLWAY_BEHAVIOUR(MeshRenderer)
public:
    std::string mesh = "box";            // "box", "wedge", "cylinder", "sphere", "torus", "quad", "blob"
    Colour colour = Colour::white();     // lit surface colour; alpha < 1 is see-through
    Colour emissive{0, 0, 0, 1};         // light of its own, added after lighting (black: none)
    int segments = 0;                    // round shapes: segments around; 0 = default
    float thickness = 0.4f;              // torus: tube diameter over outer diameter
    bool fog = true;                     // false: keeps its colour at any distance (signs, sky props)

    // The mesh this renderer draws, or null for an unknown mesh name (logged once per name).
    // Cheap: re-resolved only when `mesh` changes.
    const MeshForm* form() const;

    static void describe(Describe<MeshRenderer>& d);

private:
    friend class SceneBatches;
    // Where the renderer last placed it, kept until its object or a parent moves (or the
    // mesh changes): the instance's world and normal matrices, its bounding sphere, the
    // width of its round outline and the batches of its mesh at each level of detail. `at`
    // is the transform clock then (Object.h); 0: not placed yet.
    struct Placement {
        float model[16];
        float normal[12];
        float centre[3];
        float radius = 0;
        float rim = 0;                      // round meshes: the world diameter of the outline around; else 0
        std::uint64_t at = 0;
        MeshForm form;
        std::uint64_t by = 0;               // the serial of the gatherer whose batches these are
        int batch[meshDetail::levels][2];   // by level of detail: opaque, translucent; -1 not looked up yet (set with `form`)
        // Whether its look is drawn in its template copy's merged mesh (MergedGeometry.h),
        // as the gatherer `mergeBy` found: -1 not asked yet, 0 no, 1 yes, in the copy whose
        // root has serial `copyRoot` (at `copyHint` in the gatherer's list, if still there).
        std::uint64_t mergeBy = 0;
        int merge = -1;
        std::uint64_t copyRoot = 0;
        std::size_t copyHint = 0;
    };
    mutable Placement placement_;
    mutable std::string resolvedName_;
    mutable MeshForm spec_;
    mutable bool resolved_ = false;
    mutable bool valid_ = false;
};

}  // namespace rollway
