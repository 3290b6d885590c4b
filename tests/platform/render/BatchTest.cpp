// Instanced batches: draw calls grow with the kinds of mesh, not with the objects.

#include <gtest/gtest.h>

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
    b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6});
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
    b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6});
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
    b.gather(*s.engine, lookDownTheTrack(), {0, 3, -6});
    ASSERT_EQ(b.used(), 1u);
    const float* m = b.batches()[0].instances[0].model;
    EXPECT_FLOAT_EQ(m[12], 2);
    EXPECT_FLOAT_EQ(m[13], 2);
    EXPECT_FLOAT_EQ(m[14], 10);
    EXPECT_FLOAT_EQ(m[0], 2);
}
