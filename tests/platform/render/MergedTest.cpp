// A template copy's fixed parts are drawn with one merged mesh and culled as a whole, while
// its moving, switched, see-through and round parts stay instanced; a copy whose fixed part
// is switched off, moved or removed is drawn instanced again.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/CameraMath.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneBatches.h"
#include "platform/scene/Engine.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Turns its object a little every frame.
class Turner : public Behaviour {
    ROLLWAY_BEHAVIOUR(Turner)
public:
    void frame() override { gameObject()->setLocalRotation(gameObject()->localRotation() * Quat::fromEuler({0, 1, 0})); }
    static void describe(Describe<Turner>&) {}
};
ROLLWAY_REGISTER(Turner)

// Names one of the copy's objects (game code may switch or move what it names).
class Pointer : public Behaviour {
    ROLLWAY_BEHAVIOUR(Pointer)
public:
    ObjectRef target;
    static void describe(Describe<Pointer>& d) { d.field("target", &Pointer::target); }
};
ROLLWAY_REGISTER(Pointer)

// Road, wall and ramp are fixed; the rest is not, each for its own reason.
const char* const stripTemplate = R"({"name": "Strip", "behaviours": [{"class": "Pointer", "fields": {"target": {"object": "Strip/Gate"}}}],
  "children": [
    {"name": "Road", "scale": [6, 0.2, 40], "behaviours": [{"class": "MeshRenderer", "fields": {"colour": "#808080"}}]},
    {"name": "Wall", "position": [4, 1, 0], "rotation": [0, 10, 0], "children": [
      {"name": "Look", "scale": [0.5, 2, 40], "behaviours": [{"class": "MeshRenderer", "fields": {"colour": "#a05030", "emissive": "#101010"}},
                                                           {"class": "BoxCollider"}]}]},
    {"name": "Ramp", "position": [0, 0.5, 10], "behaviours": [{"class": "MeshRenderer", "fields": {"mesh": "wedge", "fog": false}}]},
    {"name": "Glass", "position": [-2, 1, 0], "behaviours": [{"class": "MeshRenderer", "fields": {"colour": "#ffffff80"}}]},
    {"name": "Tree", "position": [-4, 1, 5], "behaviours": [{"class": "MeshRenderer", "fields": {"mesh": "cylinder"}}]},
    {"name": "Fan", "position": [0, 3, 0], "behaviours": [{"class": "Turner"}], "children": [
      {"name": "Blade", "scale": [2, 0.1, 0.3], "behaviours": [{"class": "MeshRenderer"}]}]},
    {"name": "Gate", "position": [0, 1, 15], "behaviours": [{"class": "MeshRenderer"}]},
    {"name": "Spare", "active": false, "position": [1, 1, 15], "behaviours": [{"class": "MeshRenderer"}]}]})";

constexpr std::size_t fixedParts = 3;       // road, wall, ramp
constexpr std::size_t instancedParts = 4;   // glass, tree, blade, gate
constexpr float sharp = 1e9f;

glm::mat4 lookDownTheTrack(float yaw = 0) {
    return projectionMatrix(60, 0.5625f, 0.3f, 500) * viewMatrix({0, 3, -12}, Quat::fromEuler({10, yaw, 0}));
}

class MergedCopies : public ::testing::Test {
protected:
    void SetUp() override {
        world.assets().write("templates/strip.json", stripTemplate);
        strip = world.engine().loadTemplate("strip");
        ASSERT_TRUE(strip);
    }
    ObjectRef lay(Vec3 at) {
        ObjectRef copy = world.engine().instantiate(strip, at, Quat::identity());
        world.frames(1);
        return copy;
    }
    void gather(float yaw = 0) { batches.gather(world.engine(), lookDownTheTrack(yaw), {0, 3, -12}, sharp); }
    std::size_t mergedInstances() const { return batches.mergedDraws().size(); }
    TestWorld world;
    TemplateRef strip;
    SceneBatches batches;
};

TEST_F(MergedCopies, FixedPartsAreOneMeshInTheRootsSpaceWithTheirColours) {
    ObjectRef copy = lay({0, 0, 20});
    gather();
    ASSERT_EQ(batches.mergedMeshes().size(), 1u);
    const MergedMesh& mesh = batches.mergedMeshes()[0];
    EXPECT_EQ(mesh.parts, fixedParts);
    EXPECT_EQ(batches.mergedCopies(), 1u);
    EXPECT_EQ(batches.mergedParts(), fixedParts);
    EXPECT_EQ(batches.instanceCount(), instancedParts);
    EXPECT_EQ(mergedInstances(), 1u);

    // The road's vertices span its box (6 x 0.2 x 40 about the root), grey and fogged; the
    // wall's carry its own light; the ramp's are not fogged.
    float lowZ = INFINITY, highZ = -INFINITY, highX = -INFINITY;
    int grey = 0, lit = 0, unfogged = 0;
    for (const MergedVertex& v : mesh.vertices) {
        lowZ = std::min(lowZ, v.position[2]);
        highZ = std::max(highZ, v.position[2]);
        highX = std::max(highX, v.position[0]);
        if (std::fabs(v.colour[0] - 0x80 / 255.0f) < 1e-3f && v.emissive[3] == 1) ++grey;
        if (v.emissive[0] > 0) ++lit;
        if (v.emissive[3] == 0) ++unfogged;
        EXPECT_NEAR(std::hypot(v.normal[0], v.normal[1], v.normal[2]), 1, 1e-4);
    }
    EXPECT_NEAR(lowZ, -20, 1e-4);   // the road's ends
    EXPECT_NEAR(highZ, 20, 1e-4);
    // The wall, turned 10 degrees about its place 4 to the right: an end reaches out by
    // 20 sin 10 and its half thickness.
    EXPECT_NEAR(highX, 4 + 20 * std::sin(0.174533f) + 0.25f * std::cos(0.174533f), 1e-3);
    EXPECT_GT(grey, 0);
    EXPECT_GT(lit, 0);
    EXPECT_GT(unfogged, 0);

    // The copy is drawn at its root: placed at 20 along the track; all of it, one chunk.
    ASSERT_EQ(mesh.chunks.size(), 1u);
    EXPECT_EQ(batches.mergedDraws()[0].indexCount, mesh.indices.size());
    const InstanceData& d = batches.mergedDraws()[0].root;
    EXPECT_FLOAT_EQ(d.model[14], 20);
    EXPECT_FLOAT_EQ(d.colour[0], 1);
    (void)copy;
}

TEST_F(MergedCopies, CopiesOfOneTemplateShareItsMeshAndEachIsCulledAsAWhole) {
    lay({0, 0, 20});
    lay({0, 0, 60});
    lay({0, 0, -200});   // far behind the camera
    gather();
    EXPECT_EQ(batches.mergedMeshes().size(), 1u);
    EXPECT_EQ(mergedInstances(), 2u);
    EXPECT_EQ(batches.mergedParts(), 2 * fixedParts);
    // The copy behind: its merged parts are culled with it, its instanced ones one by one.
    EXPECT_EQ(batches.culled(), fixedParts + instancedParts);

    gather(180);   // looking back: only the copy behind is in view
    EXPECT_EQ(mergedInstances(), 1u);
    EXPECT_FLOAT_EQ(batches.mergedDraws()[0].root.model[14], -200);

    gather(90);    // looking sideways, past every copy's merged bounds
    EXPECT_EQ(mergedInstances(), 0u);
    EXPECT_EQ(batches.culled() >= 3 * fixedParts, true);
}

TEST_F(MergedCopies, ACopyWhoseFixedPartChangesIsDrawnInstancedAgain) {
    struct Case {
        const char* change;
        void (*apply)(Engine&, Object& root);
    };
    const Case cases[] = {
        {"switched off", [](Engine&, Object& root) { root.findChild("Road")->setActive(false); }},
        {"moved", [](Engine&, Object& root) { root.findChild("Wall")->setLocalPosition({5, 1, 0}); }},
        {"removed", [](Engine& e, Object& root) { e.destroy(root.findChild("Ramp")->ref()); }},
        {"look turned off", [](Engine&, Object& root) { root.findChild("Ramp")->find<MeshRenderer>()->enabled = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ObjectRef copy = lay({0, 0, 20});
        gather();
        ASSERT_EQ(batches.mergedCopies(), 1u);
        c.apply(world.engine(), *copy.get());
        world.frames(1);
        gather();
        EXPECT_EQ(batches.mergedCopies(), 0u);
        EXPECT_EQ(batches.instanceCount(), instancedParts + fixedParts - 1 + (std::string(c.change) == "moved" ? 1 : 0));
        world.engine().destroy(copy);
        world.frames(1);
    }
}

// Blocks every 100 along the track: each its own chunk.
const char* const rowTemplate = R"({"name": "Row", "children": [
    {"name": "Back", "position": [0, 0, -50], "behaviours": [{"class": "MeshRenderer"}]},
    {"name": "Middle", "position": [0, 0, 50], "behaviours": [{"class": "MeshRenderer"}]},
    {"name": "Front", "position": [0, 0, 150], "behaviours": [{"class": "MeshRenderer"}]}]})";

TEST_F(MergedCopies, OnlyTheChunksInViewAreDrawn) {
    world.assets().write("templates/row.json", rowTemplate);
    TemplateRef row = world.engine().loadTemplate("row");
    ASSERT_TRUE(row);
    world.engine().instantiate(row, {0, 0, 0}, Quat::identity());
    world.frames(1);
    gather();
    const MergedMesh* mesh = nullptr;
    for (const MergedMesh& m : batches.mergedMeshes())
        if (m.parts == 3) mesh = &m;
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->chunks.size(), 3u);
    const std::uint32_t box = mesh->chunks[0].indexCount;
    EXPECT_EQ(box, 36u);
    EXPECT_EQ(mesh->chunks[1].firstIndex, box);
    // The back block is behind the camera (at -12): the middle and the front ones are drawn.
    ASSERT_EQ(batches.mergedDraws().size(), 1u);
    EXPECT_EQ(batches.mergedDraws()[0].firstIndex, box);
    EXPECT_EQ(batches.mergedDraws()[0].indexCount, 2 * box);
    // Looking back: the back block alone.
    gather(180);
    ASSERT_EQ(batches.mergedDraws().size(), 1u);
    EXPECT_EQ(batches.mergedDraws()[0].firstIndex, 0u);
    EXPECT_EQ(batches.mergedDraws()[0].indexCount, box);
}

TEST_F(MergedCopies, MovingTheWholeCopyKeepsItMerged) {
    ObjectRef copy = lay({0, 0, 20});
    gather();
    copy->setPosition({0, 0, 40});
    world.frames(1);
    gather();
    ASSERT_EQ(mergedInstances(), 1u);
    EXPECT_FLOAT_EQ(batches.mergedDraws()[0].root.model[14], 40);
}

TEST_F(MergedCopies, WithMergingOffEveryPartIsInstanced) {
    lay({0, 0, 20});
    batches.setMerging(false);
    gather();
    EXPECT_EQ(batches.mergedCopies(), 0u);
    EXPECT_EQ(batches.instanceCount(), fixedParts + instancedParts);
}

}  // namespace
}  // namespace rollway::test
