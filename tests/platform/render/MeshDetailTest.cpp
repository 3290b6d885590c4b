// Round meshes small on the screen are drawn with fewer segments: the authored count, half
// of it or a quarter of it, never below eight, and near ones exactly as authored.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/MeshDetail.h"

using namespace rollway;

namespace {

// A 960-pixel-high view with a vertical field of 60 degrees: one unit at one unit away
// spans 480 / tan(30 degrees) pixels.
const float screenPixelsPerUnit = 480 / std::tan(3.14159265f / 6);

int segmentsDrawn(MeshForm form, float rimPixels) {
    form = normalised(form);
    return formAtLevel(form, detailLevel(form, rimPixels)).segments;
}

}  // namespace

TEST(MeshDetail, SegmentsFollowTheRimsSizeOnTheScreen) {
    struct Case {
        const char* what;
        MeshShape shape;
        int segments;     // authored; 0 the shape's default
        float rim;        // world units across
        float distance;   // from the eye
        int expected;
    } cases[] = {
        {"a coin's face beside the tyre (106 px)", MeshShape::Cylinder, 24, 0.64f, 5, 24},
        {"the face a platform ahead (27 px)", MeshShape::Cylinder, 24, 0.64f, 20, 12},
        {"the face far down the track (9 px): a quarter is 6, eight at least", MeshShape::Cylinder, 24, 0.64f, 60, 8},
        {"a coin's rim at 30 units (22 px)", MeshShape::Torus, 24, 0.78f, 30, 12},
        {"its relief there (11 px)", MeshShape::Torus, 20, 0.4f, 30, 8},
        {"a relief a little nearer (17 px)", MeshShape::Torus, 20, 0.4f, 20, 10},
        {"a shadow far away (6 px)", MeshShape::Blob, 20, 0.7f, 100, 8},
        {"a default sphere close by (83 px)", MeshShape::Sphere, 0, 1, 10, 14},
        {"a default sphere far off (14 px): half is 7, eight at least", MeshShape::Sphere, 0, 1, 60, 8},
        {"a default cylinder far off (2 px)", MeshShape::Cylinder, 0, 1, 400, 8},
        {"a fine cylinder far off (3 px): a quarter of 128", MeshShape::Cylinder, 128, 1, 300, 32},
        {"a cylinder authored with six keeps six", MeshShape::Cylinder, 6, 1, 500, 6},
        {"a cylinder authored with six keeps six near too", MeshShape::Cylinder, 6, 1, 1, 6},
        {"a big drum far off (60 px) keeps its 28", MeshShape::Cylinder, 28, 20, 280, 28},
        {"a box is not round", MeshShape::Box, 0, 1, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmentsDrawn({c.shape, c.segments, 0.2f}, c.rim * screenPixelsPerUnit / c.distance), c.expected) << c.what;
}

// Where the level changes: 24 segments need a rim of 24 x 4 / pi = 30.56 pixels, 12 need
// 15.28. Sizes that are no size at all draw the coarsest.
TEST(MeshDetail, LevelsChangeWhereASegmentSpansFourPixels) {
    struct Case {
        float rimPixels;
        int expected;
    } cases[] = {
        {30.6f, 24}, {30.5f, 12}, {15.3f, 12}, {15.2f, 8}, {1e9f, 24}, {std::numeric_limits<float>::infinity(), 24},
        {0, 8},      {-5, 8},     {std::numeric_limits<float>::quiet_NaN(), 8},
    };
    for (const Case& c : cases) EXPECT_EQ(segmentsDrawn({MeshShape::Torus, 24, 0.2f}, c.rimPixels), c.expected) << c.rimPixels;
}

// A coarser level changes the segments only: a torus keeps its tube, a box its shape.
TEST(MeshDetail, CoarserFormsKeepEverythingButTheSegments) {
    const MeshForm rim = normalised({MeshShape::Torus, 24, 0.2f});
    const int byLevel[] = {24, 12, 8};
    ASSERT_EQ(meshDetail::levels, 3);
    for (int level = 0; level < meshDetail::levels; ++level) {
        const MeshForm coarse = formAtLevel(rim, level);
        EXPECT_EQ(coarse.shape, MeshShape::Torus) << level;
        EXPECT_FLOAT_EQ(coarse.thickness, 0.2f) << level;
        EXPECT_EQ(coarse.segments, byLevel[level]) << level;
        EXPECT_EQ(normalised(coarse), coarse) << level << ": a form that can be built as it is";
    }
    EXPECT_EQ(formAtLevel(rim, 7).segments, 8) << "past the coarsest: the coarsest";
    for (MeshShape s : {MeshShape::Box, MeshShape::Wedge, MeshShape::Quad}) {
        const MeshForm f = normalised({s});
        EXPECT_EQ(formAtLevel(f, 2), f) << meshShapeName(s);
        EXPECT_EQ(detailLevel(f, 0.5f), 0) << meshShapeName(s);
    }
}
