// The track's dressing: blob shadows that lie on the ground under what they shadow, and the
// slow turn of coins and pick-ups.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsTestScene.h"
#include "platform/render/MeshRenderer.h"
#include "world/blobShadow.h"
#include "world/spinObject.h"

namespace rollway::test {
namespace {

// The ground's top lies at y = 0 and reaches 10 out from the origin on x and z. The ramp, at z =
// 30, stands clear of it, so a shadow there can only fall on the slope, and an owner at x = 50 has
// nothing beneath it.
class Shadows : public ::testing::Test {
protected:
    Shadows() {
        scene.box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false, "Ground");
        // A ramp rising along +z: its slope faces up and back.
        ObjectRef ramp = scene.engine.createObject("Ramp");
        ramp->setPosition({0, 1, 30});
        ramp->add<WedgeCollider>().setSize({6, 2, 10});
    }

    // `owner` at `at` (a solid box or a trigger), with a shadow child of diameter 0.8.
    blobShadow& shadowOf(ObjectRef& owner, Vec3 at, bool solid, bool everyFrame) {
        owner = scene.box("Owner", at, {1, 1, 1}, !solid);
        ObjectRef s = scene.engine.createObject("Shadow", owner);
        s->setLocalScale({0.8f, 1, 0.8f});
        auto& look = s->add<MeshRenderer>();
        look.mesh = "blob";
        look.colour = {0, 0, 0, 0.25f};
        auto& shadow = s->add<blobShadow>();
        shadow.everyFrame = everyFrame;
        return shadow;
    }

    PhysicsScene scene;
};

TEST_F(Shadows, ACoinsShadowLiesOnTheGroundBelowItOnceAndThenRidesWithIt) {
    ObjectRef coin;
    blobShadow& shadow = shadowOf(coin, {1, 0.9f, 2}, false, false);
    scene.steps(1);
    Object* s = shadow.object();
    EXPECT_NEAR(s->position().x, 1, 1e-4f);
    EXPECT_NEAR(s->position().y, shadow.lift, 1e-4f);
    EXPECT_NEAR(s->position().z, 2, 1e-4f);
    EXPECT_NEAR(shadow.height, 0.9f, 1e-3f);
    // At height `reach` the shadow would be down to half its width and a fifth of its alpha; below
    // that, both fall off in a straight line with the height.
    float up = 0.9f / shadow.reach;
    EXPECT_NEAR(s->localScale().x, 0.8f * (1 - 0.5f * up), 1e-4f);
    EXPECT_NEAR(s->find<MeshRenderer>()->colour.a, 0.25f * (1 - 0.8f * up), 1e-4f);
    EXPECT_TRUE(s->find<MeshRenderer>()->enabled);
    EXPECT_FALSE(shadow.enabled) << "placed once, it asks for no more steps";
    coin->setPosition({1, 2.9f, 2});   // pulled away by a magnet: it goes along
    scene.steps(1);
    // The coin rose by 2 and so did the shadow: having switched itself off, it is only carried
    // along as a child and is not laid on the ground again.
    EXPECT_NEAR(s->position().y, 2 + shadow.lift, 1e-4f);
}

TEST_F(Shadows, TheTyresShadowFollowsOnTheGroundShrinkingAndFadingWithHeight) {
    ObjectRef tyre;
    blobShadow& shadow = shadowOf(tyre, {0, 0.5f, 0}, true, true);
    scene.steps(1);
    Object* s = shadow.object();
    EXPECT_NEAR(s->position().y, shadow.lift, 1e-4f) << "its own collider does not hide the ground";
    float lowScale = s->localScale().x, lowAlpha = s->find<MeshRenderer>()->colour.a;
    // Crossing from ground to nothing and back matters: the hidden look has to be switched on
    // again at the third place. The last, at 0.5, is the starting height, so the size check skips
    // it.
    struct Case { Vec3 at; bool over; } cases[] = {{{3, 4, 1}, true}, {{50, 1, 0}, false}, {{-2, 6, -4}, true}, {{0, 0.5f, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        tyre->setPosition(c.at);
        scene.steps(1);
        EXPECT_EQ(s->find<MeshRenderer>()->enabled, c.over);
        if (!c.over) {
            // Minus one stands for no ground below; the position is not checked then, since
            // nothing is shown.
            EXPECT_EQ(shadow.height, -1);
            continue;
        }
        EXPECT_NEAR(s->position().x, c.at.x, 1e-4f);
        EXPECT_NEAR(s->position().y, shadow.lift, 1e-4f);
        EXPECT_NEAR(s->position().z, c.at.z, 1e-4f);
        EXPECT_NEAR(shadow.height, c.at.y, 1e-3f);
        if (c.at.y > 1) {
            EXPECT_LT(s->localScale().x, lowScale);
            EXPECT_LT(s->find<MeshRenderer>()->colour.a, lowAlpha);
        }
    }
    EXPECT_TRUE(shadow.enabled);
}

TEST_F(Shadows, OnARampTheShadowTiltsWithTheSlope) {
    ObjectRef tyre;
    blobShadow& shadow = shadowOf(tyre, {0, 3, 30}, true, true);
    scene.steps(1);
    Object* s = shadow.object();
    Vec3 up = s->rotation().rotate(Vec3::up());
    // The wedge rises 2 over 10 along z, so the slope runs along (0, 2, 10), and (0, 10, -2) is
    // square to it: 20 - 20 = 0.
    Vec3 slope = Vec3{0, 10, -2}.normalized();   // the wedge's slope normal
    EXPECT_GT(dot(up, slope), 0.999f) << up.x << "," << up.y << "," << up.z;
    EXPECT_NEAR(shadow.height, 3 - 1, 0.05f) << "the slope's middle is at the wedge's centre height";
}

TEST(SpinObject, TurnsAboutItsAxisInGameTimeFromTheRotationTheSceneGaveIt) {
    PhysicsScene scene;
    ObjectRef o = scene.engine.createObject("Coin");
    Quat rest = Quat::fromEuler({90, 0, 0});
    o->setLocalRotation(rest);
    auto& spin = o->add<spinObject>();
    spin.degreesPerSecond = 90;
    // Fifty frames of 0.02 s at 90 degrees per second make 90 degrees.
    for (int i = 0; i < 50; ++i) scene.engine.runFrame(0.02f);   // one second
    EXPECT_NEAR(spin.angle, 90, 0.01f);
    // The turn stands left of the rest rotation, so it goes about the parent's up axis; the other
    // order would turn the coin about its own, which is tipped by 90 degrees.
    Quat expected = Quat::angleAxis(90, Vec3::up()) * rest;
    Vec3 a = o->localRotation().rotate(Vec3::forward()), b = expected.rotate(Vec3::forward());
    EXPECT_NEAR(distance(a, b), 0, 1e-4f);
    scene.engine.time().timeScale = 0;   // paused: it stands still
    for (int i = 0; i < 20; ++i) scene.engine.runFrame(0.02f);
    EXPECT_NEAR(spin.angle, 90, 0.01f);
    scene.engine.time().timeScale = 1;
    spin.axis = {0, 0, 0};   // no axis: no turn, and no harm
    scene.engine.runFrame(0.02f);
    EXPECT_NEAR(spin.angle, 90, 0.01f);
}

}  // namespace
}  // namespace rollway::test
