#pragma once
// Draws its object with one of the procedural meshes (Mesh.h), in the object's world
// transform. Objects with the same mesh are drawn together in one instanced batch, whatever
// their colours; translucent colours (alpha < 1) go into a second, sorted batch per mesh.

#include <string>

#include "platform/math/Colour.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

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
    mutable std::string resolvedName_;
    mutable MeshForm spec_;
    mutable bool resolved_ = false;
    mutable bool valid_ = false;
};

}  // namespace rollway
