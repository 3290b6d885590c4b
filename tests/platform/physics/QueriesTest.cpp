// Ray casts (the ground probe, the parkour height) and sphere overlaps (the revive's look-around).

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"

using namespace rollway;
using namespace rollway::test;

TEST(Raycast, ReturnsTheNearestSolidHitAndIgnoresTriggers) {
    PhysicsScene s;
    s.box("ground", {0, 0, 0}, {10, 1, 10}, false, "Ground");      // top at 0.5
    s.box("crate", {0, 1, 0}, {1, 1, 1});                          // top at 1.5
    s.box("coin", {0, 3, 0}, {1, 1, 1}, true);                     // a trigger above both, top at 3.5
    s.box("far crate", {0, 1, 5}, {1, 1, 1});                      // not under the ray
    const auto hit = s.world.raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.name(), "crate");
    EXPECT_FLOAT_EQ(hit->distance, 8.5f);
    EXPECT_FLOAT_EQ(hit->point.y, 1.5f);
    EXPECT_EQ(hit->normal, (Vec3{0, 1, 0}));

    const auto withTriggers = s.world.raycast({0, 10, 0}, {0, -1, 0}, PhysicsWorld::infinity,
                                              PhysicsWorld::allLayers, true);
    ASSERT_TRUE(withTriggers);
    EXPECT_EQ(withTriggers->object.name(), "coin");
    EXPECT_FLOAT_EQ(withTriggers->distance, 6.5f);
}

TEST(Raycast, LengthLayersAndStartingInside) {
    PhysicsScene s;
    s.box("ground", {0, 0, 0}, {10, 1, 10}, false, "Ground");
    ObjectRef crate = s.box("crate", {0, 1, 0}, {1, 1, 1});
    // The probe's 0.9-unit ray: 1.0 above the crate's top misses, 0.8 above hits.
    EXPECT_FALSE(s.world.raycast({0, 2.5f, 0}, {0, -1, 0}, 0.9f));
    ASSERT_TRUE(s.world.raycast({0, 2.3f, 0}, {0, -1, 0}, 0.9f));
    // A layer left out of the mask is passed through.
    crate->find<BoxCollider>()->setLayer(PhysicsWorld::ignoreRaycastLayer);
    auto hit = s.world.raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.name(), "ground");
    hit = s.world.raycast({0, 10, 0}, {0, -1, 0}, PhysicsWorld::infinity, PhysicsWorld::allLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.name(), "crate");
    // From inside the crate the crate is not hit; the ground below is.
    hit = s.world.raycast({0, 1, 0}, {0, -1, 0}, PhysicsWorld::infinity, PhysicsWorld::allLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.name(), "ground");
    EXPECT_FLOAT_EQ(hit->distance, 0.5f);
    // No direction, no hit.
    EXPECT_FALSE(s.world.raycast({0, 10, 0}, {0, 0, 0}));
}

TEST(Raycast, MeetsEveryShapeAtItsTrueSurface) {
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float distance;
        Vec3 normal;
    };
    PhysicsScene s;
    ObjectRef ball = s.engine.createObject("ball");
    ball->setPosition({0, 0, 0});
    ball->add<SphereCollider>().setRadius(2);
    ObjectRef drum = s.engine.createObject("drum");   // a cylinder along x, like the tyre
    drum->setPosition({10, 0, 0});
    auto& drumShape = drum->add<CylinderCollider>();
    drumShape.setAxis(0);
    drumShape.setRadius(1);
    drumShape.setHeight(4);
    ObjectRef ramp = s.engine.createObject("ramp");   // 2 wide, 3 high, 6 long: the slope rises along +z
    ramp->setPosition({20, 0, 0});
    ramp->add<WedgeCollider>().setSize({2, 3, 6});
    ObjectRef turned = s.engine.createObject("turned");   // a box turned 90° about y, its centre moved
    turned->setPosition({30, 0, 0});
    turned->setRotation(Quat::fromEuler({0, 90, 0}));
    auto& turnedShape = turned->add<BoxCollider>();
    turnedShape.setSize({4, 1, 1});
    turnedShape.setCentre({0, 2, 0});

    const float slopeNormalY = 6 / std::sqrt(6.0f * 6 + 3 * 3);
    const float slopeNormalZ = -3 / std::sqrt(6.0f * 6 + 3 * 3);
    const Case cases[] = {
        {"ball from above", {0, 10, 0}, {0, -1, 0}, 8, {0, 1, 0}},
        {"ball from the side", {-5, 0, 0}, {1, 0, 0}, 3, {-1, 0, 0}},
        {"drum's round side", {10, 5, 0}, {0, -1, 0}, 4, {0, 1, 0}},
        {"drum's flat end", {0.5f, 0, 0}, {1, 0, 0}, 7.5f, {-1, 0, 0}},
        {"ramp's slope halfway", {20, 10, 0}, {0, -1, 0}, 10, {0, slopeNormalY, slopeNormalZ}},
        {"ramp's tall face", {20, 0, 10}, {0, 0, -1}, 7, {0, 0, 1}},
        {"ramp's floor", {20, -5, -2}, {0, 1, 0}, 3.5f, {0, -1, 0}},
        {"turned box, long side now along z", {30, 2, -10}, {0, 0, 1}, 8, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const auto hit = s.world.raycast(c.origin, c.direction, 100, PhysicsWorld::allLayers);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f) << c.name;
        EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4f) << c.name;
        EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-4f) << c.name;
    }
    // Just past the ramp's low end, and above its tall edge, the ray finds nothing.
    EXPECT_FALSE(s.world.raycast({20, 10, -3.1f}, {0, -1, 0}, 100, PhysicsWorld::allLayers));
    EXPECT_FALSE(s.world.raycast({20, 1.6f, 10}, {0, 0, -1}, 100, PhysicsWorld::allLayers));
}

TEST(Raycast, SeesBodiesWhereTheyAreNow) {
    PhysicsScene s;
    ObjectRef ball = s.sphereBody("ball", {0, 5, 0}, 0.5f, 1, true);
    s.steps(25);   // falls half a second
    const float y = ball->position().y;
    const auto hit = s.world.raycast({0, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, ball->ref());
    EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-4f);
    EXPECT_EQ(hit->collider.get(), ball->find<SphereCollider>());
}

TEST(OverlapSphere, ReturnsTheCollidersWithinInTheOrderAdded) {
    PhysicsScene s;
    s.box("obstacle", {0, 0, 3}, {1, 1, 1}, false, "gameOver");
    s.box("coin", {0, 0, -4}, {1, 1, 1}, true, "coin");
    s.box("far", {0, 0, 20}, {1, 1, 1}, false, "gameOver");
    s.sphereBody("ball", {4, 0, 0}, 0.5f, 1, false);
    s.box("corner", {4, 4, 0}, {1, 1, 1});   // its nearest corner is 3.5 × √2 ≈ 4.95 away
    auto names = [](const std::vector<ObjectRef>& refs) {
        std::vector<std::string> out;
        for (const auto& r : refs) out.push_back(r.name());
        return out;
    };
    EXPECT_EQ(names(s.world.overlapSphere({0, 0, 0}, 5)), (std::vector<std::string>{"obstacle", "coin", "ball", "corner"}));
    EXPECT_EQ(names(s.world.overlapSphere({0, 0, 0}, 4.9f)), (std::vector<std::string>{"obstacle", "coin", "ball"}));
    EXPECT_EQ(names(s.world.overlapSphere({0, 0, 0}, 5, PhysicsWorld::allLayers, false)),
              (std::vector<std::string>{"obstacle", "ball", "corner"}));
    EXPECT_TRUE(s.world.overlapSphere({0, 100, 0}, 5).empty());
    EXPECT_TRUE(s.world.overlapSphere({0, 0, 0}, -1).empty());
}

TEST(OverlapSphere, WedgeAndCylinderSurfaces) {
    PhysicsScene s;
    ObjectRef ramp = s.engine.createObject("ramp");
    ramp->add<WedgeCollider>().setSize({2, 2, 2});
    ObjectRef drum = s.engine.createObject("drum");
    drum->setPosition({10, 0, 0});
    auto& d = drum->add<CylinderCollider>();
    d.setAxis(2);
    d.setRadius(1);
    d.setHeight(2);
    struct Case { Vec3 centre; float radius; bool touches; };
    const Case cases[] = {
        {{0, 1.5f, -0.5f}, 0.5f, false},   // above the slope's low part: the slope is √2 × 0.5 … away
        {{0, 0.6f, 0.5f}, 0.3f, true},     // resting on the slope
        {{0, 0, 1.4f}, 0.5f, true},        // against the tall face
        {{0, 0, 1.6f}, 0.5f, false},
        {{10, 1.4f, 0}, 0.5f, true},       // on the drum's round side
        {{10, 0, 1.6f}, 0.5f, false},      // beyond its flat end
        {{10, 0.8f, 1.3f}, 0.5f, true},    // by the rim
    };
    for (const Case& c : cases) {
        const auto found = s.world.overlapSphere(c.centre, c.radius);
        EXPECT_EQ(!found.empty(), c.touches) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    }
}
