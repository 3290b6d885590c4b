// Instanced batches: draw calls grow with the kinds of mesh, not with the objects.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "../ui/UiTestKit.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraMath.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneBatches.h"

using namespace rollway;
using testkit::Stage;

namespace {

MeshRenderer& shape(Stage& s, const std::string& mesh, Vec3 at, ObjectRef parent = {}) {
    ObjectRef o = s.engine->createObject(mesh, parent);
    o->setLocalPosition(at);
    MeshRenderer& r = o->add<MeshRenderer>();
    r.mesh = mesh;
    return r;
}

// Pixels per unit at one unit away of a screen so fine that every round mesh keeps its
// authored segments (the tests of batching as such).
constexpr float sharp = 1e9f;

glm::mat4 lookDownTheTrack(float aspect = 0.5625f) {
    return projectionMatrix(60, aspect, 0.3f, 500) * viewMatrix({0, 3, -6}, Quat::fromEuler({10, 0, 0}));
}

}  // namespace

TEST(Batches, ThreeHundredObjectsOfThreeMeshesAreThreeBatches) {
    Stage s;
    const char* meshes[] = {"box", "cylinder", "sphere"};
    for (int i = 0; i < 300; ++i) {
        MeshRenderer& r = shape(s, meshes[i % 3], {float(i % 5) - 2, 0, float(i) * 0.5f});
        r.colour = {float(i % 7) / 7, 0.5f, 1, 1};   // many colours: still one batch per mesh
    }
    SceneBatches b;
    b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6}, sharp);
    EXPECT_EQ(b.used(), 3u);
    EXPECT_EQ(b.instanceCount(), 300u);
    EXPECT_EQ(b.culled(), 0u);
}

TEST(Batches, TranslucentParametersInactiveAndUnseenObjectsAreSortedOut) {
    Stage s;
    shape(s, "box", {0, 0, 10});
    shape(s, "box", {1, 0, 10}).colour.a = 0.5f;        // a second, translucent batch
    shape(s, "box", {1, 0, 30}).colour.a = 0.5f;
    shape(s, "torus", {0, 0, 12}).thickness = 0.2f;
    shape(s, "torus", {0, 0, 14}).thickness = 0.5f;     // other parameters: another mesh
    shape(s, "box", {0, 0, -50});                        // behind the camera
    shape(s, "pyramid", {0, 0, 10});                     // unknown: not drawn
    ObjectRef hidden = s.engine->createObject("Hidden");
    hidden->setActive(false);
    shape(s, "sphere", {0, 0, 10}, hidden);
    shape(s, "box", {0, 0, 10}).enabled = false;

    SceneBatches b;
    b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6}, sharp);
    ASSERT_EQ(b.used(), 4u);
    EXPECT_EQ(b.instanceCount(), 5u);
    EXPECT_EQ(b.culled(), 1u);
    const Batch& last = b.batches()[3];
    ASSERT_TRUE(last.translucent);
    EXPECT_FALSE(b.batches()[0].translucent);
    ASSERT_EQ(last.instances.size(), 2u);
    EXPECT_FLOAT_EQ(last.instances[0].model[14], 30);   // far before near
}

TEST(Batches, ChildrenAreDrawnInTheirParentsTransform) {
    Stage s;
    ObjectRef tyre = s.engine->createObject("Tyre");
    tyre->setLocalPosition({2, 0, 10});
    tyre->setLocalScale({2, 2, 2});
    shape(s, "torus", {0, 1, 0}, tyre);
    SceneBatches b;
    b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6}, sharp);
    ASSERT_EQ(b.used(), 1u);
    const float* m = b.batches()[0].instances[0].model;
    EXPECT_FLOAT_EQ(m[12], 2);
    EXPECT_FLOAT_EQ(m[13], 2);
    EXPECT_FLOAT_EQ(m[14], 10);
    EXPECT_FLOAT_EQ(m[0], 2);
}

namespace {

const InstanceData* onlyInstance(const SceneBatches& b) {
    return b.used() == 1 && b.batches()[0].instances.size() == 1 ? &b.batches()[0].instances[0] : nullptr;
}

}  // namespace

// The renderer keeps each object's matrices between frames: whatever moves, itself or a
// parent, or changes parent, is drawn where it is now; nothing else is rebuilt.
TEST(Batches, KeptPlacementsFollowMovesOfTheObjectItsParentsAndNewParents) {
    Stage s;
    ObjectRef track = s.engine->createObject("Track");
    ObjectRef lane = s.engine->createObject("Lane", track);
    lane->setLocalPosition({1, 0, 0});
    MeshRenderer& r = shape(s, "box", {0, 0, 10}, lane);
    ObjectRef prop = r.gameObject();
    ObjectRef other = s.engine->createObject("Other");
    other->setLocalPosition({-1, 0, 20});

    SceneBatches b;
    struct Step {
        const char* what;
        std::function<void()> change;
        float x, y, z;
    } steps[] = {
        {"nothing changed", [] {}, 1, 0, 10},
        {"the object moved", [&] { prop->setLocalPosition({0, 1, 12}); }, 1, 1, 12},
        {"its parent moved", [&] { lane->setLocalPosition({2, 0, 0}); }, 2, 1, 12},
        {"the root moved", [&] { track->setPosition({0, 0, 5}); }, 2, 1, 17},
        {"it changed parent, keeping its place", [&] { prop->setParent(other.get(), true); }, 2, 1, 17},
        {"its new parent moved", [&] { other->setLocalPosition({-1, 0, 25}); }, 2, 1, 22},
        {"it was turned a half turn about y", [&] { other->setLocalRotation(Quat::fromEuler({0, 180, 0})); }, -4, 1, 28},
    };
    for (const Step& step : steps) {
        step.change();
        b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6}, sharp);
        const InstanceData* d = onlyInstance(b);
        ASSERT_NE(d, nullptr) << step.what;
        EXPECT_NEAR(d->model[12], step.x, 1e-4f) << step.what;
        EXPECT_NEAR(d->model[13], step.y, 1e-4f) << step.what;
        EXPECT_NEAR(d->model[14], step.z, 1e-4f) << step.what;
        EXPECT_EQ(b.batchCount(), 1u) << step.what << ": one opaque batch of the box, made once (a see-through one only for a see-through copy)";
    }
}

// Normals go through the inverse transpose of the world matrix (up to a length per
// column: the shader normalises), for uneven scales under a turned parent too.
TEST(Batches, NormalMatricesAreTheInverseTransposeForUnevenScales) {
    Stage s;
    ObjectRef turned = s.engine->createObject("Turned");
    turned->setLocalRotation(Quat::fromEuler({0, 30, 20}));
    turned->setLocalScale({2, 2, 2});
    MeshRenderer& slab = shape(s, "box", {0, 0, 10}, turned);
    slab.object()->setLocalScale({6, 0.5f, 3});
    slab.object()->setLocalRotation(Quat::fromEuler({10, 0, 40}));
    SceneBatches b;
    b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6}, sharp);
    const InstanceData* d = onlyInstance(b);
    ASSERT_NE(d, nullptr);
    glm::mat4 world;
    std::memcpy(&world[0][0], d->model, sizeof d->model);
    const glm::mat3 expected = glm::transpose(glm::inverse(glm::mat3(world)));
    const glm::mat3 drawn(glm::vec3(d->normal[0], d->normal[1], d->normal[2]), glm::vec3(d->normal[4], d->normal[5], d->normal[6]),
                          glm::vec3(d->normal[8], d->normal[9], d->normal[10]));
    for (glm::vec3 n : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 1, -1))}) {
        const glm::vec3 want = glm::normalize(expected * n), got = glm::normalize(drawn * n);
        EXPECT_NEAR(glm::dot(want, got), 1.0f, 1e-5f) << n.x << " " << n.y << " " << n.z;
    }
}

// Frame after frame the batches are the same ones, refilled: none are added or lost.
TEST(Batches, RepeatedGathersRefillTheSameBatches) {
    Stage s;
    const char* meshes[] = {"box", "cylinder", "sphere"};
    for (int i = 0; i < 30; ++i) shape(s, meshes[i % 3], {float(i % 5) - 2, 0, float(i)}).colour.a = i % 2 ? 1.0f : 0.5f;
    SceneBatches b;
    for (int frame = 0; frame < 5; ++frame) {
        b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6}, sharp);
        EXPECT_EQ(b.used(), 6u) << frame;
        EXPECT_EQ(b.batchCount(), 6u) << frame;
        EXPECT_EQ(b.instanceCount(), 30u) << frame;
    }
}

namespace {

// A 960-pixel-high view down the track: one unit at one unit away spans 480 / tan(30 degrees).
const float screenPixelsPerUnit = 480 / std::tan(3.14159265f / 6);

// A coin's rim standing up across the track, as the coin template has it.
MeshRenderer& coinRim(Stage& s, Vec3 at) {
    MeshRenderer& r = shape(s, "torus", at);
    r.segments = 24;
    r.thickness = 0.2f;
    r.object()->setLocalRotation(Quat::fromEuler({90, 0, 0}));
    r.object()->setLocalScale({0.78f, 0.17f, 0.78f});
    return r;
}

// The batch holding the one instance at depth z, or null.
const Batch* batchAt(const SceneBatches& b, float z) {
    for (std::size_t i = 0; i < b.used(); ++i)
        for (const InstanceData& d : b.batches()[i].instances)
            if (std::fabs(d.model[14] - z) < 1e-4f) return &b.batches()[i];
    return nullptr;
}

}  // namespace

// Copies of one round mesh fall into the batch of the form their size on the screen calls
// for: the near ones as authored, the far ones with half or a quarter of the segments
// (eight at least), and the cull still drops what is out of view.
TEST(Batches, FarCopiesOfARoundMeshAreDrawnWithFewerSegments) {
    Stage s;
    struct Copy {
        const char* what;
        float z;
        int segments;
    } copies[] = {
        {"beside the tyre (about 96 px across)", 0, 24},
        {"a platform ahead (about 18 px)", 30, 12},
        {"far down the track (about 5 px)", 120, 8},
    };
    for (const Copy& c : copies) coinRim(s, {1, 1, c.z});
    coinRim(s, {0, 1, -40});   // behind the eye
    // A tall thin pole far off goes by its width, not its height.
    MeshRenderer& pole = shape(s, "cylinder", {-3, 0, 40});
    pole.object()->setLocalScale({0.2f, 30, 0.2f});

    SceneBatches b;
    b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6}, screenPixelsPerUnit);
    EXPECT_EQ(b.culled(), 1u);
    EXPECT_EQ(b.instanceCount(), 4u);
    EXPECT_EQ(b.used(), 4u) << "three levels of the rim and the pole";
    for (const Copy& c : copies) {
        const Batch* batch = batchAt(b, c.z);
        ASSERT_NE(batch, nullptr) << c.what;
        EXPECT_EQ(batch->form, (MeshForm{MeshShape::Torus, c.segments, 0.2f})) << c.what;
        EXPECT_EQ(batch->instances.size(), 1u) << c.what;
    }
    const Batch* poles = batchAt(b, 40);
    ASSERT_NE(poles, nullptr);
    EXPECT_EQ(poles->form, (MeshForm{MeshShape::Cylinder, 8, 0}));
}

// A copy that comes closer moves to the finer batches and back; the batches of each level
// are made once.
TEST(Batches, ACopyComingCloserIsDrawnFinerWithoutNewBatches) {
    Stage s;
    ObjectRef coin = coinRim(s, {0, 1, 120}).gameObject();
    SceneBatches b;
    struct Step {
        float z;
        int segments;
    } steps[] = {{120, 8}, {30, 12}, {0, 24}, {30, 12}, {120, 8}, {0, 24}};
    for (const Step& step : steps) {
        coin->setLocalPosition({0, 1, step.z});
        b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6}, screenPixelsPerUnit);
        ASSERT_EQ(b.used(), 1u) << step.z;
        EXPECT_EQ(b.batches()[0].form.segments, step.segments) << step.z;
        EXPECT_LE(b.batchCount(), 3u) << step.z;
    }
}

// Shadows are see-through and drawn at their sizes too: the far shadows' batches blend
// first, whatever order their batches were made in, so a near shadow darkens over a far one.
TEST(Batches, TranslucentBatchesBlendFarBeforeNear) {
    Stage s;
    shape(s, "box", {0, 0, 20});
    struct Shadow {
        float z;
        int segments;
    } shadows[] = {{2, 20}, {25, 10}, {150, 8}, {60, 8}};   // made near first
    for (const Shadow& sh : shadows) {
        MeshRenderer& r = shape(s, "blob", {1, 0, sh.z});
        r.segments = 20;
        r.colour = {0, 0, 0, 0.2f};
        r.object()->setLocalScale({0.7f, 1, 0.7f});
    }
    SceneBatches b;
    b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6}, screenPixelsPerUnit);
    ASSERT_EQ(b.used(), 4u);
    EXPECT_FALSE(b.batches()[0].translucent);
    const int drawn[] = {8, 10, 20};
    for (int i = 0; i < 3; ++i) {
        const Batch& batch = b.batches()[std::size_t(i + 1)];
        EXPECT_TRUE(batch.translucent) << i;
        EXPECT_EQ(batch.form, (MeshForm{MeshShape::Blob, drawn[i], 0})) << i;
    }
    const Batch& farthest = b.batches()[1];
    ASSERT_EQ(farthest.instances.size(), 2u);
    EXPECT_FLOAT_EQ(farthest.instances[0].model[14], 150);
    EXPECT_FLOAT_EQ(farthest.instances[1].model[14], 60);
}

// An object thrown to no place at all (a position that is not a number) still leaves the
// see-through copies around it in order, far to near.
TEST(Batches, ACopyAtNoPlaceLeavesTheOthersInOrder) {
    Stage s;
    const float nowhere = std::numeric_limits<float>::quiet_NaN();
    const float depths[] = {40, 10, nowhere, 25, 5, nowhere, 30};
    for (float z : depths) shape(s, "box", {0, 0, z}).colour.a = 0.5f;
    SceneBatches b;
    b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6}, sharp);
    ASSERT_GE(b.used(), 1u);
    std::vector<float> drawn;
    for (const InstanceData& d : b.batches()[0].instances)
        if (!std::isnan(d.model[14])) drawn.push_back(d.model[14]);
    EXPECT_EQ(drawn, (std::vector<float>{40, 30, 25, 10, 5}));
}
