// How a run ends on the real game scene: a crash holds the game for a moment, knocks the
// tyre back and lets it bounce, then the revive panel comes; a flat battery dims the picture
// before the panel, which names the battery; after a revive nothing stands between the
// camera and the tyre while the new tyre rolls through the barrier.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "tyre/Tyre3.h"
#include "world/AbilityManager.h"
#include "world/crashMoment.h"

namespace rollway::test {
namespace {

class EndOfRun : public ::testing::TestWithParam<const char*> {
protected:
    EndOfRun() : world({}, ROLLWAY_ASSET_DIR) {}

    void SetUp() override {
        PrefsStore& prefs = engine().prefs();
        prefs.setInt("tutorialDone", 1);
        prefs.setInt("bgMusic", 0);
        prefs.setString("selected_env", GetParam());
        ASSERT_TRUE(engine().loadSceneNow(2)) << engine().lastLoadError();
        world.frames(1);
        for (Button* b : engine().findAll<Button>())
            if (b->boundTo("uiManager.StartGame")) b->click();
        world.frames(1);
    }
    Engine& engine() { return world.engine(); }
    gameManager& game() { return *gameManager::Instance.get(); }
    uiManager& ui() { return *uiManager::Instance.get(); }
    Object* body() {
        Tyre3* t = Tyre3::instance.get();
        RigidBody* rb = t ? t->rb.get() : nullptr;
        return rb ? rb->object() : nullptr;
    }
    // Frames until `done` holds; false after `limit`.
    bool until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.frames(1);
        }
        return done();
    }

    TestWorld world;
};

TEST_P(EndOfRun, ACrashHoldsTheGameKnocksTheTyreBackLetsItBounceAndThenThePanelComesIn) {
    ASSERT_TRUE(until([&] { return game().gameOver_reasonCollision; }, 3600));
    ASSERT_TRUE(body());
    const Vec3 hit = body()->position();
    // The hit-stop: game time stands for about 80 ms of real time, the tyre with it.
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    world.frames(3);
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    EXPECT_FLOAT_EQ(body()->position().z, hit.z);
    world.frames(3);
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    // Knocked back and up, and up again after coming down: a bounce, not a sink.
    float nearest = hit.z, highest = hit.y;
    int rises = 0;
    bool falling = false;
    for (int i = 0; i < 60; ++i) {
        world.frames(1);
        const Vec3 p = body()->position();
        const float vy = body()->find<RigidBody>()->velocity().y;
        nearest = std::min(nearest, p.z);
        highest = std::max(highest, p.y);
        if (falling && vy > 0.5f) ++rises;
        falling = vy < -0.5f ? true : vy > 0.5f ? false : falling;
    }
    EXPECT_LT(nearest, hit.z - 0.5f) << "knocked back along the track";
    EXPECT_GT(highest, hit.y + 0.3f) << "and up";
    EXPECT_GE(rises, 1) << "it bounces after coming down";
    // The panel after the moment, coming in.
    EXPECT_FALSE(ui().revivePanel_Object.activeInHierarchy());
    ASSERT_TRUE(until([&] { return ui().revivePanel_Object.activeInHierarchy(); }, 30));
    EXPECT_EQ(ui().reviveTitle_Text.get()->text, "REVIVE?");
}

TEST_P(EndOfRun, AFlatBatteryDimsThePictureAsTheTyreSlowsThenThePanelNamesTheBattery) {
    world.frames(120);
    AbilityManager::instance.get()->FuelAmount = 0.02f;
    ASSERT_TRUE(until([&] { return game().gameOver_reasonBattery; }, 60));
    crashMoment* moment = crashMoment::instance.get();
    ASSERT_TRUE(moment);
    const float speed = Tyre3::instance.get()->speed();
    EXPECT_TRUE(moment->dimmer.activeInHierarchy());
    EXPECT_FALSE(ui().revivePanel_Object.activeInHierarchy()) << "not at once";
    world.frames(24);
    EXPECT_FALSE(ui().revivePanel_Object.activeInHierarchy());
    EXPECT_LT(Tyre3::instance.get()->speed(), 0.6f * speed) << "the tyre slows";
    world.frames(8);
    ASSERT_TRUE(ui().revivePanel_Object.activeInHierarchy());
    EXPECT_EQ(ui().reviveTitle_Text.get()->text, "BATTERY FLAT!");
}

// Every box collider of an object and its children.
void boxesOf(Object& o, std::vector<BoxCollider*>& out) {
    for (const auto& b : o.behaviours())
        if (auto* box = dynamic_cast<BoxCollider*>(b.get())) out.push_back(box);
    for (Object* child : o.children()) boxesOf(*child, out);
}

// Whether the segment a..b passes through the box of centre c and half size h.
bool segmentThroughBox(Vec3 a, Vec3 b, Vec3 c, Vec3 h) {
    float from = 0, to = 1;
    const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, pc[3] = {c.x, c.y, c.z}, ph[3] = {h.x, h.y, h.z};
    for (int k = 0; k < 3; ++k) {
        float d = pb[k] - pa[k], lo = pc[k] - ph[k], hi = pc[k] + ph[k];
        if (std::fabs(d) < 1e-6f) {
            if (pa[k] < lo || pa[k] > hi) return false;
            continue;
        }
        float t1 = (lo - pa[k]) / d, t2 = (hi - pa[k]) / d;
        from = std::max(from, std::min(t1, t2));
        to = std::min(to, std::max(t1, t2));
        if (from > to) return false;
    }
    return true;
}

TEST_P(EndOfRun, AfterAReviveTheCameraSeesTheTyreWithNoObstacleBetween) {
    ASSERT_TRUE(until([&] { return ui().revivePanel_Object.activeInHierarchy(); }, 3600));
    ASSERT_TRUE(game().gameOver_reasonCollision);
    AbilityManager::instance.get()->reviveTyre(true);
    ObjectRef camera = engine().findWithTag("MainCamera");
    ASSERT_TRUE(camera);
    for (int frame = 0; frame < 150; ++frame) {
        world.frames(1);
        ASSERT_TRUE(body());
        const Vec3 eye = camera->position(), tyre = body()->position();
        for (const ObjectRef& obstacle : engine().findAllWithTag("gameOver")) {
            if (!obstacle || !obstacle->activeInHierarchy()) continue;
            std::vector<BoxCollider*> boxes;
            boxesOf(*obstacle.get(), boxes);
            for (BoxCollider* box : boxes) {
                if (box->isTrigger()) continue;
                const Vec3 s = box->object()->lossyScale();
                const Vec3 half{box->size().x * std::fabs(s.x) / 2, box->size().y * std::fabs(s.y) / 2,
                                box->size().z * std::fabs(s.z) / 2};
                EXPECT_FALSE(segmentThroughBox(eye, tyre, box->object()->transformPoint(box->centre()), half))
                    << "frame " << frame << ": " << obstacle->name() << " stands between the camera and the tyre";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, EndOfRun, ::testing::Values("city", "desert", "snow", "jungle", "train"));

}  // namespace
}  // namespace rollway::test
