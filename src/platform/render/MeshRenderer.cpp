/*
 * Resolves a renderer's mesh name and parameters into a form, and lists its fields for the scene
 * description. The lookup is cached in mutable members, so form() can stay const.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/scene/Object.h"

namespace rollway {

const MeshForm* MeshRenderer::form() const {
    // `resolved_` forces the first lookup even when `mesh` is empty, like the initial
    // `resolvedName_`.
    if (!resolved_ || resolvedName_ != mesh) {
        resolved_ = true;
        resolvedName_ = mesh;
        auto shape = meshShapeFromName(mesh);
        valid_ = shape.has_value();
        if (!valid_)
            Log::info("render: [" + (object() ? object()->name() : std::string("?")) + "] no mesh named '" + mesh +
                      "' (box, wedge, cylinder, sphere, torus, quad, blob); not drawn");
        else
            spec_ = {*shape, segments, thickness};
    }
    // Parameters can change without the name, so they are compared on each call. They are kept as
    // given, not normalised.
    if (valid_ && (spec_.segments != segments || spec_.thickness != thickness)) {
        spec_.segments = segments;
        spec_.thickness = thickness;
    }
    return valid_ ? &spec_ : nullptr;
}

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("mesh", &MeshRenderer::mesh)
        .field("colour", &MeshRenderer::colour)
        .field("emissive", &MeshRenderer::emissive)
        .field("segments", &MeshRenderer::segments)
        .field("thickness", &MeshRenderer::thickness)
        .field("fog", &MeshRenderer::fog);
}

ROLLWAY_REGISTER(MeshRenderer)

}  // namespace rollway
