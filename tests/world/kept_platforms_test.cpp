// Platforms kept and laid again, on the shipped game scene of every environment: a recycled
// platform comes back as the same objects, holding exactly what a fresh copy of its template
// holds; its collected pick-ups, its trigger sizes and its moving cars' bodies come back;
// handles to its old life test dead; the kept copies stop growing once every template has
// been laid, and a recycle then allocates nothing of ours.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "support/AllocationCount.h"
#include "support/TestWorld.h"
#include "world/platform.h"

namespace rollway::test {
namespace {

const char* const environments[] = {"city", "desert", "snow", "jungle", "train"};

void walk(Object& o, const auto& visit) {
    visit(o);
    for (Object* c : o.children()) walk(*c, visit);
}

// Everything a copy's objects and behaviours hold that the file or the run sets: one line
// per object, depth first.
std::vector<std::string> dump(Object& root) {
    std::vector<std::string> out;
    walk(root, [&](Object& o) {
        const Vec3 p = o.localPosition(), s = o.localScale();
        const Quat q = o.localRotation();
        std::string line = o.name() + " [" + o.tag() + "] " + (o.activeSelf() ? "on" : "off") + " " +
                           std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " " +
                           std::to_string(q.x) + "," + std::to_string(q.y) + "," + std::to_string(q.z) + "," +
                           std::to_string(q.w) + " " + std::to_string(s.x) + "," + std::to_string(s.y) + "," +
                           std::to_string(s.z);
        for (const auto& b : o.behaviours())
            line += " | " + b->classInfo().name + (b->enabled ? "" : " (disabled)") + " " +
                    printRecord(b->classInfo().fields, b.get());
        out.push_back(line);
    });
    return out;
}

// The pick-ups a player can take (their trigger's parent) and the jumpers' triggers, shown.
std::vector<ObjectRef> takeable(Object& root) {
    std::vector<ObjectRef> out;
    walk(root, [&](Object& o) {
        if (!o.shown()) return;
        for (const char* tag : {"coin", "magnet", "coin2x", "battery"})
            if (o.compareTag(tag) && o.parent()) out.push_back(o.parent()->ref());
        if (o.compareTag("jumper")) out.push_back(o.ref());
    });
    return out;
}

// The game scene of one environment, its generator, and a fresh world to lay templates in
// beside it (nothing kept there).
struct Game {
    TempDir data, freshData;
    TestWorld world{data.path(), ROLLWAY_ASSET_DIR};
    TestWorld fresh{freshData.path(), ROLLWAY_ASSET_DIR};
    platform* track = nullptr;

    explicit Game(const char* env) {
        Log::setEcho(false);
        installGameSystems(world.engine());
        installGameSystems(fresh.engine());
        world.engine().prefs().setString("selected_env", env);
        EXPECT_TRUE(world.engine().loadSceneNow(2)) << world.engine().lastLoadError();
        world.frames(2);
        track = platform::instance.get();
    }
    Object& parent() { return *track->parent.get(); }
    // The oldest platform recycled and the next laid, as the tyre's passing does; the one laid.
    Object& recycle() {
        for (Object* p : parent().children())
            if (p->name() == "PLATFORM" && !p->dying()) {
                track->DestroyPlatform(p->ref());
                break;
            }
        return *parent().children().back();
    }
    // A fresh copy of `tmpl` placed where `laid` is, as the generator places one.
    std::vector<std::string> freshDump(const TemplateRef& tmpl, const Object& laid) {
        ObjectRef copy = fresh.engine().instantiate(fresh.engine().loadTemplate(tmpl.name()));
        copy->setPosition(laid.position());
        copy->setRotation(Quat::identity());
        std::vector<std::string> d = dump(*copy.get());
        fresh.engine().destroy(copy);
        fresh.frames(1);
        return d;
    }
    std::size_t keptCopies() {
        std::size_t n = 0;
        for (const TemplateRef& t : track->currrentPlatforms) n += world.engine().keptCopies(t);
        return n;
    }
};

class KeptPlatforms : public ::testing::TestWithParam<const char*> {};

TEST_P(KeptPlatforms, ARecycledPlatformIsLaidAgainAsTheSameObjectsHoldingWhatAFreshCopyHolds) {
    Game game(GetParam());
    ASSERT_TRUE(game.track);
    const std::size_t templates = game.track->currrentPlatforms.size();
    ASSERT_GE(templates, 2u);
    std::set<const Object*> made;
    for (Object* p : game.parent().children())
        if (p->name() == "PLATFORM") made.insert(p);
    std::size_t laidAgain = 0, keptAfterOneRound = 0;
    for (std::size_t k = 0; k < 3 * templates; ++k) {
        SCOPED_TRACE("recycle " + std::to_string(k + 1));
        const TemplateRef tmpl = game.track->currrentPlatforms[std::size_t(game.track->nextPlatform)];
        Object& laid = game.recycle();
        EXPECT_EQ(dump(laid), game.freshDump(tmpl, laid));
        if (made.count(&laid)) ++laidAgain;
        made.insert(&laid);
        if (k + 1 == templates) keptAfterOneRound = game.keptCopies();
        game.world.frames(3);   // drawn, started, its colliders in the world
    }
    // One copy per template, made in the first round; every later platform is one of them.
    EXPECT_EQ(keptAfterOneRound, templates);
    EXPECT_EQ(game.keptCopies(), templates);
    EXPECT_EQ(made.size(), templates);
    EXPECT_GE(laidAgain, 2 * templates);
}

TEST_P(KeptPlatforms, PickUpsAndBodiesTakenComeBackWhenThePlatformIsLaidAgainAndCanBeTakenAgain) {
    Game game(GetParam());
    ASSERT_TRUE(game.track);
    const std::size_t templates = game.track->currrentPlatforms.size();
    for (std::size_t k = 0; k < templates; ++k) {
        game.recycle();
        game.world.frames(3);
    }
    // A platform laid again, with its draws made: everything it offers taken, its triggers
    // widened as by the magnet, its cars moved and pushed.
    const TemplateRef tmpl = game.track->currrentPlatforms[std::size_t(game.track->nextPlatform)];
    Object& root = game.recycle();
    const ObjectRef rootBefore = root.ref();
    game.world.frames(3);
    std::vector<ObjectRef> taken = takeable(root);
    std::vector<ObjectRef> cars;
    walk(root, [&](Object& o) {
        if (RigidBody* body = o.find<RigidBody>(); body && o.shown()) {
            cars.push_back(o.ref());
            o.setPosition(o.position() + Vec3{0, 0, 4});
            body->setVelocity({0, 0, 9});
        }
        if (BoxCollider* box = o.find<BoxCollider>(); box && box->isTrigger() && o.shown()) box->setSize({15, 15, 15});
    });
    for (const ObjectRef& t : taken) game.world.engine().destroy(t);
    game.world.frames(3);
    EXPECT_TRUE(takeable(root).empty());
    for (const ObjectRef& t : taken) EXPECT_FALSE(t) << "taken, it has gone from play";

    // Recycled, and laid again when its template's turn comes round.
    Object* again = nullptr;
    for (std::size_t k = 0; k < templates && !again; ++k) {
        const TemplateRef next = game.track->currrentPlatforms[std::size_t(game.track->nextPlatform)];
        Object& laid = game.recycle();
        if (next.data() == tmpl.data()) {
            again = &laid;
            EXPECT_EQ(dump(laid), game.freshDump(next, laid)) << "pick-ups, sizes and cars as the file has them";
        }
        game.world.frames(3);
    }
    ASSERT_EQ(again, &root) << "the same copy is laid again";
    EXPECT_FALSE(rootBefore) << "a handle to its last life tests dead";
    for (const ObjectRef& t : taken) EXPECT_FALSE(t);
    for (const ObjectRef& c : cars) EXPECT_FALSE(c);

    // What it offers now is in the world, and can be taken again.
    std::vector<ObjectRef> offered = takeable(*again);
    if (!taken.empty()) {
        EXPECT_FALSE(offered.empty());
    }
    for (const ObjectRef& t : offered)
        walk(*t.get(), [&](Object& o) {
            if (BoxCollider* box = o.find<BoxCollider>(); box && o.shown()) {
                EXPECT_TRUE(box->inWorld()) << o.name();
            }
        });
    walk(*again, [&](Object& o) {
        if (RigidBody* body = o.find<RigidBody>(); body && o.shown()) {
            EXPECT_EQ(body->velocity(), Vec3::zero()) << o.name() << ": no push left from its last life";
        }
    });
    for (const ObjectRef& t : offered) game.world.engine().destroy(t);
    game.world.frames(3);
    EXPECT_TRUE(takeable(*again).empty());
    EXPECT_EQ(game.keptCopies(), templates) << "no copy made for the pick-ups";
}

TEST_P(KeptPlatforms, ARecycleOnceTheCopiesAreMadeAllocatesNothingOfOurs) {
    Game game(GetParam());
    ASSERT_TRUE(game.track);
    const std::size_t templates = game.track->currrentPlatforms.size();
    // The copies made, and the variants' colliders given their slots, over a few rounds.
    for (std::size_t k = 0; k < 4 * templates; ++k) {
        game.recycle();
        game.world.frames(3);
    }
    for (std::size_t k = 0; k < templates; ++k) {
        SCOPED_TRACE("recycle " + std::to_string(k + 1));
        AllocationCount count;
        game.recycle();
        game.world.frames(3);   // the old one put away, the new one started, its colliders in the world
        EXPECT_EQ(count.made(), 0u);
    }
}

TEST_P(KeptPlatforms, ARetryLaysTheLastRunsPlatformsAgainAndTheMenuLetsThemGo) {
    Game game(GetParam());
    ASSERT_TRUE(game.track);
    const std::size_t templates = game.track->currrentPlatforms.size();
    std::set<const Object*> made;
    for (std::size_t k = 0; k < templates; ++k) {
        made.insert(&game.recycle());
        game.world.frames(3);
    }
    for (Object* p : game.parent().children())
        if (p->name() == "PLATFORM") made.insert(p);
    ASSERT_EQ(game.keptCopies(), templates);

    ASSERT_TRUE(game.world.engine().loadSceneNow(2));   // a retry
    game.track = platform::instance.get();
    game.world.frames(2);
    std::size_t laid = 0;
    for (Object* p : game.parent().children())
        if (p->name() == "PLATFORM") {
            ++laid;
            EXPECT_TRUE(made.count(p)) << "a platform of the last run laid again";
        }
    EXPECT_EQ(laid, 3u);
    EXPECT_EQ(game.keptCopies(), templates) << "none made for the retry";

    ASSERT_TRUE(game.world.engine().loadSceneNow(1));   // the menu keeps none
    for (const TemplateRef& t : game.track->currrentPlatforms) EXPECT_EQ(game.world.engine().keptCopies(t), 0u);
}

INSTANTIATE_TEST_SUITE_P(Environments, KeptPlatforms, ::testing::ValuesIn(environments),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace rollway::test
