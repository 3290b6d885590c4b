#pragma once
// Level of detail of the round meshes (cylinder, sphere, torus, blob) by their size on the
// screen. A far coin a few pixels wide needs few segments, and every triangle costs the
// software rasteriser memory whether it covers a pixel or not; a near one keeps the
// segments its scene gave it. A round form is drawn at one of three levels, so that the
// copies of one form fall into at most three batches: its authored segments, half of them
// or a quarter of them, never below the fewest that still read round. The finest level
// whose segments each span at least `pixelsPerSegment` of the rim on screen is drawn.
//
// Where a level changes, the coarser form's segments span twice the wanted pixels and lie
// at most about half a pixel inside the circle (12 segments on a rim 31 pixels across, 8 on
// one of 15), too little to see a coin change as it comes closer.

#include "platform/render/Mesh.h"

namespace rollway {

namespace meshDetail {
inline constexpr float pixelsPerSegment = 4;   // the rim each segment should span at least, in pixels
inline constexpr int fewestSegments = 8;       // no level of a round form has fewer (unless authored so)
inline constexpr int levels = 3;               // authored, half, quarter
}  // namespace meshDetail

// Whether the shape has segments around (and so levels of detail).
bool isRound(MeshShape shape);

// The form at `level` (0 authored .. levels - 1): a normalised round form with its segments
// halved `level` times, but never below the fewest (nor above the authored); any other
// form as it is.
MeshForm formAtLevel(const MeshForm& form, int level);

// The level to draw a normalised form at whose round outline is `rimPixels` across on the
// screen: 0 for a form that is not round or is big enough for its authored segments.
int detailLevel(const MeshForm& form, float rimPixels);

}  // namespace rollway
