// The shipped menu compiles the platforms of the environment on show while it idles: the
// game scene's generator then lays those very templates, compiled before its first frame;
// a run in another environment than the one compiled ahead still lays its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/EnviornmentSelection.h"
#include "flow/gameManager.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"
#include "world/platform.h"
#include "world/platformWarmup.h"

namespace rollway::test {
namespace {

const char* const environments[] = {"city", "desert", "snow", "jungle", "train"};

// An environment's templates in the menu's lists: its starting platform, then the rest.
std::vector<TemplateRef> templatesOf(const platformWarmup& w, std::size_t env) {
    const std::vector<TemplateRef>* lists[] = {&w.cityPlatforms, &w.desertPlatforms, &w.snowPlatforms,
                                               &w.junglePlatforms, &w.trainPlatforms};
    std::vector<TemplateRef> all{w.startingPlatforms.at(env)};
    all.insert(all.end(), lists[env]->begin(), lists[env]->end());
    return all;
}

platformWarmup* warmupIn(Engine& e) {
    auto all = e.findAll<platformWarmup>();
    return all.size() == 1 ? all.front() : nullptr;
}

struct Choice {
    const char* stored;       // "selected_env" before the menu opens ("" for none), and its entry
    std::size_t warmed;       // the environment compiled ahead
    const char* playedIn;     // "selected_env" at the select, as the catalogue stores it
};

class ShippedWarmup : public ::testing::TestWithParam<Choice> {};

TEST_P(ShippedWarmup, TheMenuCompilesTheEnvironmentOnShowAndTheRunLaysItsOwn) {
    const Choice& c = GetParam();
    TempDir data;
    TestWorld world(data.path(), ROLLWAY_ASSET_DIR);
    Engine& e = world.engine();
    e.prefs().setInt("tutorialDone", 1);
    if (*c.stored) {   // as the catalogue's select stores them
        e.prefs().setString("selected_env", c.stored);
        e.prefs().setInt("selected_item_index", std::int32_t(c.warmed));
    }
    ASSERT_TRUE(e.loadSceneNow(1)) << e.lastLoadError();
    platformWarmup* warmup = warmupIn(e);
    ASSERT_TRUE(warmup) << "the menu holds one";
    ASSERT_EQ(warmup->startingPlatforms.size(), std::size(environments));
    const std::vector<TemplateRef> ahead = templatesOf(*warmup, c.warmed);
    ASSERT_EQ(ahead.size(), 7u);
    world.frames(2);
    EXPECT_EQ(warmup->environment(), c.warmed);
    int compiled = 0;
    for (const TemplateRef& t : ahead) compiled += t.compiled();
    EXPECT_LT(compiled, 7) << "one a frame, not all at once";
    world.frames(int(ahead.size()));
    for (const TemplateRef& t : ahead) EXPECT_TRUE(t.compiled()) << t.name();
    for (std::size_t env = 0; env < std::size(environments); ++env) {
        if (env == c.warmed) continue;
        for (const TemplateRef& t : templatesOf(*warmup, env)) EXPECT_FALSE(t.compiled()) << t.name();
    }

    e.prefs().setString("selected_env", c.playedIn);
    gameManager::Instance->tapToStart();
    for (int i = 0; i < 10 && e.currentScene() != 2; ++i) world.frames(1);
    ASSERT_EQ(e.currentScene(), 2) << e.lastLoadError();
    platform* generator = platform::instance.get();
    ASSERT_TRUE(generator);
    ASSERT_EQ(generator->currrentPlatforms.size(), 6u);
    const bool same = std::string(c.playedIn) == environments[c.warmed];
    for (std::size_t k = 0; k < generator->currrentPlatforms.size(); ++k) {
        const TemplateRef& laid = generator->currrentPlatforms[k];
        EXPECT_EQ(laid.name(), std::string("platform_") + c.playedIn + "_" + std::to_string(k));
        // The same template the menu compiled: nothing to compile in the game's frames.
        if (same) {
            EXPECT_EQ(laid.data(), ahead[k + 1].data()) << laid.name();
        }
    }
    world.frames(2);
    int laid = 0;
    for (Object* o : e.roots())
        if (Object* track = o->name() == "Track" ? o : nullptr) laid = int(track->children().size());
    EXPECT_EQ(laid, 4) << "the starting platform and three more";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedWarmup,
                         ::testing::Values(Choice{"city", 0, "city"}, Choice{"snow", 2, "snow"},
                                           Choice{"", 0, "city"}, Choice{"train", 4, "desert"}));

// Paging the catalogue moves the compiling on to the entry on show.
TEST(ShippedWarmupPaging, TheCatalogueEntryOnShowIsCompiledNext) {
    TempDir data;
    TestWorld world(data.path(), ROLLWAY_ASSET_DIR);
    Engine& e = world.engine();
    e.prefs().setInt("tutorialDone", 1);
    ASSERT_TRUE(e.loadSceneNow(1)) << e.lastLoadError();
    world.frames(1);
    EnviornmentSelection* catalogue = EnviornmentSelection::instance.get();
    platformWarmup* warmup = warmupIn(e);
    ASSERT_TRUE(catalogue && warmup);
    catalogue->NextItem();
    EXPECT_EQ(warmup->environment(), 1u);
    world.frames(8);
    for (const TemplateRef& t : templatesOf(*warmup, 1)) EXPECT_TRUE(t.compiled()) << t.name();
}

}  // namespace
}  // namespace rollway::test
