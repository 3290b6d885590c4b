// The bot's row of rays down a lane reports exactly what a ray cast from each point would,
// on the shipped track of every environment; a row stops where its reader says.

#include <gtest/gtest.h>

#include <vector>

#include "app/GameSetup.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

struct Seen : RayRow {
    std::vector<std::optional<RaycastHit>> hits;
    int stopAfter = -1;   // the index after which it says stop; -1 never
    bool visit(int k, const RaycastHit* hit) override {
        EXPECT_EQ(k, int(hits.size()));
        hits.push_back(hit ? std::optional<RaycastHit>(*hit) : std::nullopt);
        return k != stopAfter;
    }
};

void expectSame(const std::optional<RaycastHit>& row, const std::optional<RaycastHit>& single) {
    ASSERT_EQ(row.has_value(), single.has_value());
    if (!row) return;
    EXPECT_EQ(row->object, single->object);
    EXPECT_EQ(row->distance, single->distance);
    EXPECT_EQ(row->point, single->point);
    EXPECT_EQ(row->normal, single->normal);
}

TEST(BotLook, ARowOfRaysSeesWhatEachRaySeesOnEveryEnvironmentsTrack) {
    for (const char* env : {"city", "desert", "snow", "jungle", "train"}) {
        SCOPED_TRACE(env);
        TempDir data;
        TestWorld world(data.path(), ROLLWAY_ASSET_DIR);
        installGameSystems(world.engine());
        world.engine().prefs().setString("selected_env", env);
        ASSERT_TRUE(world.engine().loadSceneNow(2)) << world.engine().lastLoadError();
        world.frames(3);
        PhysicsWorld& physics = PhysicsWorld::of(world.engine());
        int hits = 0, misses = 0;
        // Down each lane (and between), and along it at the obstacles' height, over the
        // start and the platforms after it.
        const struct {
            Vec3 direction;
            float y, length;
        } rows[] = {{-Vec3::up(), 1.5f, 4}, {Vec3::forward(), 0.5f, 90}, {Vec3{0.3f, -1, 0.5f}, 3, 8}};
        for (const auto& r : rows)
            for (float x : {-2.0f, -1.0f, 0.0f, 2.0f, 2.7f})
                for (float z = -10; z < 900; z += 37.5f) {
                    std::vector<Vec3> from;
                    for (float ahead = 2; ahead < 92; ahead += 2.5f) from.push_back({x, r.y, z + ahead});
                    Seen seen;
                    physics.raycastRow(from, r.direction, r.length, seen);
                    ASSERT_EQ(seen.hits.size(), from.size());
                    for (std::size_t k = 0; k < from.size(); ++k) {
                        const auto single = physics.raycast(from[k], r.direction, r.length);
                        expectSame(seen.hits[k], single);
                        (single ? hits : misses) += 1;
                    }
                }
        // Ground, obstacles and holes all met.
        EXPECT_GT(hits, 1000);
        EXPECT_GT(misses, 50);
    }
}

TEST(BotLook, ARowStopsWhereItsReaderSaysAndLooksAtNothingWithoutRays) {
    TempDir data;
    TestWorld world(data.path(), ROLLWAY_ASSET_DIR);
    installGameSystems(world.engine());
    world.engine().prefs().setString("selected_env", "city");
    ASSERT_TRUE(world.engine().loadSceneNow(2));
    world.frames(1);
    PhysicsWorld& physics = PhysicsWorld::of(world.engine());
    const std::vector<Vec3> from = {{0, 1.5f, 5}, {0, 1.5f, 7.5f}, {0, 1.5f, 10}, {0, 1.5f, 12.5f}};
    Seen stopping;
    stopping.stopAfter = 1;
    physics.raycastRow(from, -Vec3::up(), 4, stopping);
    EXPECT_EQ(stopping.hits.size(), 2u);
    Seen none;
    physics.raycastRow({}, -Vec3::up(), 4, none);
    physics.raycastRow(from, Vec3{}, 4, none);     // no direction
    physics.raycastRow(from, -Vec3::up(), -1, none);
    EXPECT_TRUE(none.hits.empty());
}

}  // namespace
}  // namespace rollway::test
