// Which camera draws, and where world points (and world-placed labels) appear on screen.

#include <gtest/gtest.h>

#include <cmath>

#include "../ui/UiTestKit.h"
#include "platform/render/Camera.h"
#include "platform/ui/WorldText.h"

using namespace rollway;
using testkit::Stage;

namespace {

Camera& camera(Stage& s, const std::string& name, Vec3 at, Vec3 euler = {}, int depth = 0) {
    ObjectRef o = s.engine->createObject(name);
    o->setLocalPosition(at);
    o->setLocalRotation(Quat::fromEuler(euler));
    Camera& c = o->add<Camera>();
    c.depth = depth;
    return c;
}

const float tan30 = std::tan(30.0f * 3.14159265f / 180);

}  // namespace

TEST(Cameras, TheHighestDepthAmongActiveCamerasDraws) {
    Stage s;
    EXPECT_EQ(drawingCamera(*s.engine), nullptr);
    Camera& a = camera(s, "A", {}, {}, 0);
    Camera& b = camera(s, "B", {}, {}, 2);
    Camera& c = camera(s, "C", {}, {}, 2);
    EXPECT_EQ(drawingCamera(*s.engine), &b);   // equal depths: the first created
    b.object()->setActive(false);
    EXPECT_EQ(drawingCamera(*s.engine), &c);
    c.enabled = false;
    EXPECT_EQ(drawingCamera(*s.engine), &a);
}

TEST(Cameras, WorldPointsProjectWhereThePerspectiveSays) {
    Stage s;
    Camera& cam = camera(s, "Main", {0, 0, 0});
    cam.fieldOfView = 60;
    Vec2 screen{720, 1280};
    auto centre = cam.worldToScreen({0, 0, 10}, screen);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 360, 1e-3);
    EXPECT_NEAR(centre->y, 640, 1e-3);
    EXPECT_NEAR(centre->z, 10, 1e-4);
    // The top edge at half the field of view; +x is to the right; y counts from the bottom.
    auto top = cam.worldToScreen({0, 10 * tan30, 10}, screen);
    EXPECT_NEAR(top->y, 1280, 1e-2);
    float aspect = screen.x / screen.y;
    auto right = cam.worldToScreen({10 * tan30 * aspect, 0, 10}, screen);
    EXPECT_NEAR(right->x, 720, 1e-2);
    auto lowLeft = cam.worldToScreen({-1, -1, 10}, screen);
    EXPECT_LT(lowLeft->x, 360);
    EXPECT_LT(lowLeft->y, 640);
    EXPECT_FALSE(cam.worldToScreen({0, 0, -5}, screen));   // behind

    // Turned to look along +x (90 degrees about y), a point down +x is in the middle.
    cam.object()->setLocalRotation(Quat::fromEuler({0, 90, 0}));
    auto ahead = cam.worldToScreen({10, 0, 0}, screen);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->x, 360, 1e-3);
    EXPECT_NEAR(ahead->y, 640, 1e-3);
}

TEST(Cameras, AWorldPlacedLabelIsLaidOutAtItsProjectedPoint) {
    Stage s({540, 960});
    Camera& cam = camera(s, "Follow", {0, 4, -8}, {15, 0, 0}, 1);
    camera(s, "Other", {100, 0, 0}, {}, 0);
    ObjectRef tyre = s.engine->createObject("Probe");
    tyre->setLocalPosition({1, 2, 6});
    ObjectRef label = s.engine->createObject("parkourScore_Text", tyre);
    label->setLocalPosition({0, 1, 0});
    auto& text = label->add<WorldText>();
    text.text = "+ 20";
    s.frame();
    auto expected = cam.worldToScreen({1, 3, 6}, {540, 960});
    ASSERT_TRUE(expected);
    ASSERT_TRUE(text.onScreen);
    EXPECT_NEAR(text.screenPosition.x, expected->x, 1e-3);
    EXPECT_NEAR(text.screenPosition.y, expected->y, 1e-3);
    EXPECT_GT(text.screenPosition.x, 270);   // right of centre, as x = 1 is to the right
    ASSERT_EQ(s.ui().worldTexts().size(), 1u);

    label->setActive(false);
    s.frame();
    EXPECT_TRUE(s.ui().worldTexts().empty());
    label->setActive(true);
    tyre->setLocalPosition({0, 2, -20});       // behind the camera
    s.frame();
    EXPECT_FALSE(text.onScreen);
}
