/*
 * Chooses how many segments a round mesh is drawn with. detailLevel tries the levels from finest
 * to coarsest, asking formAtLevel for each one's segments.
 */
#include "platform/render/MeshDetail.h"

#include <algorithm>
#include <numbers>

namespace rollway {

bool isRound(MeshShape shape) {
    return shape == MeshShape::Cylinder || shape == MeshShape::Sphere || shape == MeshShape::Torus ||
           shape == MeshShape::Blob;
}

MeshForm formAtLevel(const MeshForm& form, int level) {
    if (!isRound(form.shape) || level <= 0) return form;
    MeshForm coarse = form;
    // 20 segments give 20, 10 and 8. An authored 6 stays 6 at each level, since the floor never
    // exceeds it.
    const int floor = std::min(form.segments, meshDetail::fewestSegments);
    coarse.segments = std::max(form.segments >> std::min(level, meshDetail::levels - 1), floor);
    return coarse;
}

int detailLevel(const MeshForm& form, float rimPixels) {
    if (!isRound(form.shape)) return 0;
    // The most segments whose arcs each span the wanted pixels of the rim.
    const float affordable = std::numbers::pi_v<float> * std::max(rimPixels, 0.0f) / meshDetail::pixelsPerSegment;
    // A rim of 20 pixels affords 15.7 segments, so a form of 20 takes level 1. The last level
    // needs no test.
    for (int level = 0; level < meshDetail::levels - 1; ++level)
        if (float(formAtLevel(form, level).segments) <= affordable) return level;
    return meshDetail::levels - 1;
}

}  // namespace rollway
