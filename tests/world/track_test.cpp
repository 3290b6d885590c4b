// The endless track and the random layouts: laying order, positions, recycling, and the
// draws of the level manager and the patches.

#include <gtest/gtest.h>

#include "economy/prefsManager.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"
#include "world/LevelManager.h"
#include "world/RandomizePatch.h"
#include "world/platform.h"

namespace rollway::test {
namespace {

std::string generatorScene(const std::string& list, int count) {
    std::string refs;
    for (int i = 0; i < count; ++i) refs += std::string(i ? ", " : "") + "{\"template\": \"p" + char('a' + i) + "\"}";
    return R"({"objects": [
      {"name": "Track"},
      {"name": "Start", "children": [{"name": "S0", "active": false}, {"name": "S1", "active": false},
        {"name": "S2", "active": false}, {"name": "S3", "active": false}, {"name": "S4", "active": false}]},
      {"name": "Generator", "behaviours": [{"class": "platform", "fields": {
        "parent": {"object": "Track"},
        "startingPlatforms": [{"object": "Start/S0"}, {"object": "Start/S1"}, {"object": "Start/S2"}, {"object": "Start/S3"}, {"object": "Start/S4"}],
        ")" + list + R"(": [)" + refs + R"(]}}]}]})";
}

class Track : public ::testing::Test {
protected:
    void SetUp() override {
        for (char c : std::string("abcd"))
            world.assets().write(std::string("templates/p") + c + ".json",
                                 std::string(R"({"name": "P)") + char(std::toupper(c)) + R"(", "children": [{"name": "Recycle", "tag": "recyclePlatform_Collider"}]})");
        world.assets().write("scenes/splash.json", R"({"objects": []})");
        world.assets().write("scenes/menu.json", R"({"objects": []})");
    }
    void start(const std::string& env, const std::string& list, int count) {
        world.assets().write("scenes/game.json", generatorScene(list, count));
        world.engine().prefs().setString("selected_env", env);
        ASSERT_TRUE(world.engine().loadSceneNow(2)) << world.engine().lastLoadError();
        world.frames(1);
    }
    std::vector<Object*> laid() {
        Object* track = world.engine().roots()[0];
        return track->children();
    }
    TestWorld world;
};

TEST_F(Track, ThreeTemplatesAreLaidBThenCThenA) {
    start("desert", "desertPlatforms", 3);
    platform* gen = platform::instance.get();
    std::string order;
    for (Object* p : laid()) order += p->name().substr(1);
    for (int i = 0; i < 4; ++i) {
        gen->DestroyPlatform(laid().front()->ref());
        world.frames(1);
        order += laid().back()->name().substr(1);
    }
    EXPECT_EQ(order, "BCABCAB");
    EXPECT_TRUE(world.engine().roots()[1]->child(1)->activeSelf());  // desert's starting platform
}

TEST_F(Track, TwoTemplatesAlternateBA) {
    start("snow", "snowPlatforms", 2);
    std::string order;
    for (Object* p : laid()) order += p->name().substr(1);
    EXPECT_EQ(order, "BAB");
}

TEST_F(Track, CityAndTrainPositionsAccumulateIn32BitFloats) {
    struct Case { const char* env; const char* list; float x; float z[4]; };
    for (Case c : {Case{"city", "cityPlatforms", -15.19f, {311.4747f, 622.9494f, 934.4241f, 1245.8988f}},
                   Case{"train", "trainPlatforms", 0, {418.0896f, 836.1792f, 1254.2688f, 1672.3584f}}}) {
        start(c.env, c.list, 4);
        platform::instance->DestroyPlatform(laid().front()->ref());
        world.frames(1);
        auto platforms = laid();
        ASSERT_EQ(platforms.size(), 3u);
        EXPECT_FLOAT_EQ(platforms[2]->position().z, c.z[3]) << c.env;
        EXPECT_FLOAT_EQ(platforms[0]->position().z, c.z[1]) << c.env;
        EXPECT_FLOAT_EQ(platforms[0]->position().x, c.x) << c.env;
    }
}

TEST_F(Track, ARecycleDestroysThatPlatformAndLaysOneBeyondTheLast) {
    start("jungle", "junglePlatforms", 3);
    auto before = laid();
    ObjectRef middle = before[1]->ref();
    float last = before[2]->position().z;
    std::size_t from = Log::history().size();
    platform::instance->DestroyPlatform(middle);
    world.frames(1);
    EXPECT_FALSE(middle);
    auto after = laid();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_FLOAT_EQ(after.back()->position().z, last + 297.2235f);
    EXPECT_TRUE(Log::containsSince("platform destroyed", from));
    EXPECT_TRUE(Log::containsSince("platform position : (0.00, 0.00, 1188.89)", from));
}

TEST_F(Track, ASecondGeneratorRemovesItselfAndAReloadStartsAgain) {
    start("desert", "desertPlatforms", 3);
    platform* first = platform::instance.get();
    ObjectRef extra = world.engine().createObject("extra");
    extra->add<platform>();
    world.frames(1);
    EXPECT_FALSE(extra);
    EXPECT_TRUE(platform::instance.is(first));
    ASSERT_TRUE(world.engine().loadSceneNow(2));
    world.frames(1);
    EXPECT_FALSE(platform::instance.is(first));
    EXPECT_FLOAT_EQ(laid().front()->position().z, 321.3411f);
}

TEST_F(Track, WithNoEnvironmentChosenTheRunIsInTheCity) {
    world.engine().prefs().setString("selected_env", "");
    world.assets().write("scenes/game.json", generatorScene("cityPlatforms", 2));
    ASSERT_TRUE(world.engine().loadSceneNow(2));
    world.frames(1);
    ASSERT_EQ(laid().size(), 3u);
    EXPECT_FLOAT_EQ(laid().front()->position().x, -15.19f);
    EXPECT_TRUE(world.engine().roots()[1]->child(0)->activeSelf());
}

// The shipped platforms: what the collision handler destroys on a recycle (the trigger's
// parent) must be the whole platform, the template's root.
TEST(ShippedPlatforms, EachRecycleTriggerHangsFromThePlatformsRoot) {
    TestWorld world({}, ROLLWAY_ASSET_DIR);
    int checked = 0;
    for (const char* env : {"city", "desert", "snow", "jungle", "train"})
        for (int k = 0; k < 4; ++k) {
            std::string name = std::string("platform_") + env + "_" + std::to_string(k);
            ObjectRef root = world.engine().instantiate(world.engine().loadTemplate(name), {0, 0, 0}, {});
            ASSERT_NE(root, nullptr) << name;
            std::vector<Object*> triggers;
            auto walk = [&](auto& self, Object* o) -> void {
                if (o->compareTag("recyclePlatform_Collider")) triggers.push_back(o);
                for (Object* c : o->children()) self(self, c);
            };
            walk(walk, root.get());
            ASSERT_EQ(triggers.size(), 1u) << name;
            EXPECT_EQ(triggers[0]->parent(), root) << name;
            ++checked;
        }
    EXPECT_EQ(checked, 20);
}

TEST(LevelManagerDraw, EqualDrawsPickAnotherGroup) {
    struct Case { int a, b, n, second; };
    for (Case c : {Case{4, 4, 5, 1}, Case{3, 3, 5, 0}, Case{0, 0, 5, 2}, Case{2, 2, 5, 4}, Case{1, 3, 5, 3}})
        EXPECT_EQ(LevelManager::secondGroup(c.a, c.b, c.n), c.second) << c.a << "," << c.b;
}

TEST(LevelManagerDraw, ShowsTheCurrentLevelAndExactlyTwoGroups) {
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        TestWorld world;
        world.engine().random().reseed(seed);
        prefsManager::level = 1;
        Engine& e = world.engine();
        ObjectRef root = e.createObject("levels");
        std::vector<Level> levels(2);
        for (auto& l : levels) {
            ObjectRef layout = e.createObject("layout", root);
            l.Level_Number = layout->ref();
            for (int g = 0; g < 5; ++g) {
                ObjectRef group = e.createObject("g" + std::to_string(g), layout);
                group->setActive(false);
                l.coinPowerUpsToRandomize.push_back(group->ref());
            }
        }
        ObjectRef mgr = e.createObject("manager");
        mgr->setActive(false);
        auto& lm = mgr->add<LevelManager>();
        lm.levels = levels;
        mgr->setActive(true);
        world.frames(1);
        int shown = 0;
        for (auto& g : levels[0].coinPowerUpsToRandomize) shown += g.activeSelf();
        EXPECT_EQ(shown, 2) << "seed " << seed;
        EXPECT_TRUE(levels[0].Level_Number.activeSelf());
        EXPECT_FALSE(levels[1].Level_Number.activeSelf());
    }
}

TEST(PatchDraw, TheLastOfSeveralVariantsIsNeverShownAndASingleOneAlways) {
    std::set<int> seen;
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
        TestWorld world;
        world.engine().random().reseed(seed);
        Engine& e = world.engine();
        ObjectRef patch = e.createObject("patch");
        patch->setActive(false);
        auto& rp = patch->add<RandomizePatch>();
        for (int i = 0; i < 3; ++i) {
            ObjectRef v = e.createObject("v" + std::to_string(i), patch);
            v->setActive(false);
            rp.coinsPatches_inPatch.push_back(v->ref());
        }
        ObjectRef only = e.createObject("only", patch);
        only->setActive(false);
        rp.fuel_inPatch.push_back(only->ref());
        patch->setActive(true);
        world.frames(1);
        for (int i = 0; i < 3; ++i)
            if (rp.coinsPatches_inPatch[std::size_t(i)].activeSelf()) seen.insert(i);
        EXPECT_FALSE(rp.coinsPatches_inPatch[2].activeSelf());
        EXPECT_TRUE(only->activeSelf());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
}

TEST(PickableDraw, AnyEntryIncludingTheLast) {
    std::set<int> seen;
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
        TestWorld world;
        world.engine().random().reseed(seed);
        Engine& e = world.engine();
        ObjectRef holder = e.createObject("holder");
        holder->setActive(false);
        auto& rp = holder->add<randomizePickables>();
        for (int i = 0; i < 3; ++i) {
            ObjectRef v = e.createObject("v", holder);
            v->setActive(false);
            rp.pickable.push_back(v->ref());
        }
        holder->setActive(true);
        world.frames(1);
        for (int i = 0; i < 3; ++i)
            if (rp.pickable[std::size_t(i)].activeSelf()) seen.insert(i);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

}  // namespace
}  // namespace rollway::test
