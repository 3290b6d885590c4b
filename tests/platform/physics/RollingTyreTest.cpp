// The tyre as the game builds it: a cylinder along x on a body, driven by a key-controlled
// force along ground boxes laid end to end.

#include <gtest/gtest.h>

#include <cstdio>

#include "PhysicsTestScene.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

using namespace rollway;
using namespace rollway::test;

namespace {

// W pressed in a frame pushes the tyre forward; every 25 frames the speed is printed.
class KeyDrive : public Behaviour {
    ROLLWAY_BEHAVIOUR(KeyDrive)
public:
    void frame() override {
        auto* rb = object()->find<RigidBody>();
        if (engine().input().keyPressed(Key::W)) rb->addForce({0, 0, 600 * engine().time().deltaTime});
        if (engine().time().frameCount % 25 == 0) {
            char line[64];
            std::snprintf(line, sizeof line, "speed: %.2f", rb->speed());
            Log::info(line);
        }
    }
    static void describe(Describe<KeyDrive>&) {}
};

}  // namespace

ROLLWAY_REGISTER(KeyDrive)

TEST(RollingTyre, KeyDrivenCylinderRollsAlongTheGroundBoxes) {
    PhysicsScene s;
    Log::clearHistory();
    for (int i = 0; i < 30; ++i) s.box("Ground", {0, -0.5f, i * 10.0f}, {9, 1, 10}, false, "Ground");
    const float radius = 0.5f;
    ObjectRef tyre = s.tyre("tyre", {0, radius, 0}, radius);
    tyre->add<KeyDrive>();
    auto& rb = *tyre->find<RigidBody>();
    float highest = 0;
    for (int frame = 0; frame < 240; ++frame) {
        InputEvent press(InputEvent::Kind::KeyDown);
        press.key = Key::W;
        s.engine.input().push(press);
        s.engine.runFrame(1 / 60.0f);
        highest = std::max(highest, tyre->position().y);
    }
    const float speed = rb.speed();
    EXPECT_GT(speed, 15.0f);
    EXPECT_GT(tyre->position().z, 25.0f);
    // It rolls rather than slides (ω = v ÷ r about x), stays in its lane and on the
    // ground, across many seams between boxes.
    EXPECT_NEAR(rb.angularVelocity().x, speed / radius, 0.05f * speed / radius);
    EXPECT_NEAR(tyre->position().x, 0.0f, 0.01f);
    EXPECT_LT(highest, radius + 0.05f);
    // The speed it printed climbs.
    std::vector<float> printed;
    for (const auto& line : Log::history()) {
        float v;
        if (std::sscanf(line.c_str(), "speed: %f", &v) == 1) printed.push_back(v);
    }
    ASSERT_GE(printed.size(), 8u);
    EXPECT_LT(printed[1], printed.back());

    // Ground below within the probe's reach, tagged "Ground".
    const auto below = s.world.raycast(tyre->position(), {0, -1, 0}, 0.9f);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->object.tag(), "Ground");
}
