// The endless track and the random layouts: laying order, positions, recycling, and the
// draws of the level manager and the patches.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "economy/prefsManager.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiAnimator.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"
#include "world/LevelManager.h"
#include "world/RandomizePatch.h"
#include "world/platform.h"
#include "world/platformLength.h"

namespace rollway::test {
namespace {

// Track must stay the first object, because the fixture finds the platforms through roots()[0].
// The loop names templates by letter, so a count of 3 refers to pa, pb and pc; start writes files
// for pa to pd, which makes 4 the largest usable count.
std::string generatorScene(const std::string& list, int count) {
    std::string refs;
    for (int i = 0; i < count; ++i) refs += std::string(i ? ", " : "") + "{\"template\": \"p" + char('a' + i) + "\"}";
    return R"({"objects": [
      {"name": "Track"},
      {"name": "Generator", "behaviours": [{"class": "platform", "fields": {
        "parent": {"object": "Track"},
        "startingPlatforms": [{"template": "s0"}, {"template": "s1"}, {"template": "s2"}, {"template": "s3"}, {"template": "s4"}],
        ")" + list + R"(": [)" + refs + R"(]}}]}]})";
}

// A platform template that says its length (or, with `length` 0, says none).
std::string platformTemplate(char name, float length) {
    // Nine significant digits are enough for a 32-bit float to survive the trip through text, so
    // the length parsed from the JSON can equal the one the test compares with.
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", double(length));   // the float exactly
    // A length of 0 leaves out the whole behaviours entry rather than writing a zero, so the
    // template has no platformLength at all.
    std::string root = length > 0 ? R"("behaviours": [{"class": "platformLength", "fields": {"length": )" +
                                        std::string(number) + "}}], "
                                  : "";
    return std::string(R"({"name": "P)") + name + R"(", )" + root +
           R"("children": [{"name": "Recycle", "tag": "recyclePlatform_Collider"}]})";
}

// Fixture that runs the generator on tiny written assets. Names carry the meaning: roots starting
// with P are generated platforms, those starting with S are starting platforms, and the tests read
// order and choice from the letters and digits that follow.
class Track : public ::testing::Test {
protected:
    // The z of -40 sets the starting platforms apart from the generated ones, whose first z is one
    // platform length, and lets a test see that a start keeps its template's own place.
    void SetUp() override {
        for (int i = 0; i < 5; ++i)
            world.assets().write("templates/s" + std::to_string(i) + ".json",
                                 R"({"name": "S)" + std::to_string(i) + R"(", "position": [0, 0, -40]})");
        world.assets().write("scenes/splash.json", R"({"objects": []})");
        world.assets().write("scenes/menu.json", R"({"objects": []})");
    }
    // Lays `count` templates of `length` in the list of `env`.
    void start(const std::string& env, const std::string& list, int count, float length) {
        // All four templates are written whatever the count; the scene's list decides which are
        // used. The file is pa.json but its root is named PA, so logs show the lower-case template
        // name and the tests match the capital P.
        for (char c : std::string("abcd"))
            world.assets().write(std::string("templates/p") + c + ".json", platformTemplate(char(std::toupper(c)), length));
        world.assets().write("scenes/game.json", generatorScene(list, count));
        // The environment has to be stored before the scene loads, since the generator starts
        // within the load and the frame that follows. ASSERT_TRUE returns from the enclosing
        // function on failure, so this helper must return void.
        world.engine().prefs().setString("selected_env", env);
        ASSERT_TRUE(world.engine().loadSceneNow(2)) << world.engine().lastLoadError();
        world.frames(1);
    }
    // The generated platforms under the track, and its starting platforms.
    std::vector<Object*> under(char initial) {
        // Children come back in the track's own order, which the tests read as the order of
        // laying: front is the oldest platform, back the newest.
        std::vector<Object*> out;
        for (Object* o : world.engine().roots()[0]->children())
            if (o->name()[0] == initial) out.push_back(o);
        return out;
    }
    std::vector<Object*> laid() { return under('P'); }
    // Joins the names, so comparing with "S1" checks both which starting platform was chosen and
    // that there is exactly one.
    std::string starts() {
        std::string names;
        for (Object* s : under('S')) names += s->name();
        return names;
    }
    TestWorld world;
};

TEST_F(Track, ThreeTemplatesAreLaidBThenCThenA) {
    start("desert", "desertPlatforms", 3, 321.3411f);
    platform* gen = platform::instance.get();
    std::string order;
    for (Object* p : laid()) order += p->name().substr(1);
    // Three platforms are laid at the start, giving BCA; four recycles add B, C, A and B, so the
    // list is seen to wrap round to its beginning twice.
    for (int i = 0; i < 4; ++i) {
        gen->DestroyPlatform(laid().front()->ref());
        world.frames(1);
        order += laid().back()->name().substr(1);
    }
    EXPECT_EQ(order, "BCABCAB");
    EXPECT_EQ(starts(), "S1");  // desert's starting platform, at its template's place
    EXPECT_FLOAT_EQ(under('S')[0]->position().z, -40);
}

TEST_F(Track, TwoTemplatesAlternateBA) {
    start("snow", "snowPlatforms", 2, 215.0241f);
    // Two templates still give three platforms at the start, so the third wraps round to B without
    // any recycle.
    std::string order;
    for (Object* p : laid()) order += p->name().substr(1);
    EXPECT_EQ(order, "BAB");
}

TEST_F(Track, CityAndTrainPositionsAccumulateIn32BitFloats) {
    struct Case { const char* env; const char* list; float length; float x; float z[4]; };
    for (Case c : {Case{"city", "cityPlatforms", 311.4747f, -15.19f, {311.4747f, 622.9494f, 934.4241f, 1245.8988f}},
                   Case{"train", "trainPlatforms", 418.0896f, 0, {418.0896f, 836.1792f, 1254.2688f, 1672.3584f}}}) {
        world.relaunch();   // templates are compiled once per launch
        start(c.env, c.list, 4, c.length);
        // With the first platform gone, those at two and three lengths remain and a new one goes
        // to four. Hence index 0 is compared with z[1] and index 2 with z[3]: for the city,
        // 622.9494 and 1245.8988.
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
    start("jungle", "junglePlatforms", 3, 297.2235f);
    auto before = laid();
    // Taking the middle platform shows that the new position follows from the last one laid and
    // not from the gap: 3 x 297.2235 is 891.67, and one more length gives the 1188.89 expected in
    // the log.
    ObjectRef middle = before[1]->ref();
    float last = before[2]->position().z;
    // Remembers where the log stands, so messages from laying the first three platforms cannot
    // satisfy the checks below.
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

TEST_F(Track, ASecondGeneratorRemovesItselfLaysNoStartAndAReloadStartsAgain) {
    start("desert", "desertPlatforms", 3, 321.3411f);
    platform* first = platform::instance.get();
    ObjectRef extra = world.engine().createObject("extra");
    // The object stays inactive while its fields are filled in, so the second generator wakes with
    // complete lists and a parent. If it laid anything, that would show up under the same track.
    extra->setActive(false);
    platform& second = extra->add<platform>();
    second.startingPlatforms = first->startingPlatforms;
    second.desertPlatforms = first->desertPlatforms;
    second.parent = first->parent;
    extra->setActive(true);
    world.frames(1);
    EXPECT_FALSE(extra);
    EXPECT_TRUE(platform::instance.is(first));
    EXPECT_EQ(starts(), "S1");
    EXPECT_EQ(laid().size(), 3u);
    // The reload must start from nothing: a new instance, and a first platform at one length again
    // rather than beyond the old ones. The old pointer is compared from here on, not dereferenced.
    ASSERT_TRUE(world.engine().loadSceneNow(2));
    world.frames(1);
    EXPECT_FALSE(platform::instance.is(first));
    EXPECT_FLOAT_EQ(laid().front()->position().z, 321.3411f);
    EXPECT_EQ(starts(), "S1");
}

TEST_F(Track, WithNoEnvironmentChosenTheRunIsInTheCity) {
    world.engine().prefs().setString("selected_env", "");
    start("", "cityPlatforms", 2, 311.4747f);
    // Two templates and still three platforms; the x of -15.19 and the start S0 are what identify
    // the city here.
    ASSERT_EQ(laid().size(), 3u);
    EXPECT_FLOAT_EQ(laid().front()->position().x, -15.19f);
    EXPECT_EQ(starts(), "S0");
}

TEST_F(Track, PlatformsThatSayNoLengthAreNotLaidAndTheLogSaysWhy) {
    // Taken before start, because the message is logged while the scene loads and runs its first
    // frame.
    std::size_t from = Log::history().size();
    start("snow", "snowPlatforms", 3, 0);
    EXPECT_TRUE(laid().empty());
    EXPECT_EQ(starts(), "S2");
    EXPECT_TRUE(Log::containsSince("platform: template pa has no platformLength; no platform is laid", from));
    EXPECT_FALSE(Log::containsSince("platform instantiated", from));
}

// The shipped platforms: what the collision handler destroys on a recycle (the trigger's
// parent) must be the whole platform, the template's root; and the four platforms of an
// environment are one length.
TEST(ShippedPlatforms, EachRecycleTriggerHangsFromThePlatformsRootAndAnEnvironmentHasOneLength) {
    TestWorld world({}, ROLLWAY_ASSET_DIR);
    int checked = 0;
    for (const char* env : {"city", "desert", "snow", "jungle", "train"})
        for (const char* k : {"start", "0", "1", "2", "3"}) {
            std::string name = std::string("platform_") + env + "_" + k;
            TemplateRef tmpl = world.engine().loadTemplate(name);
            ASSERT_TRUE(tmpl) << name;
            // The pointer is null when the root has no platformLength. That is accepted for a
            // start piece, so the length checks below are skipped for it.
            const platformLength* length = tmpl.root<platformLength>();
            const platformLength* first = world.engine().loadTemplate(std::string("platform_") + env + "_0").root<platformLength>();
            if (std::string(k) != "start") {
                ASSERT_TRUE(length && first) << name;
                EXPECT_GT(length->length, 100) << name;
                // Exact equality is meant, not a tolerance: the lengths are read from data, not
                // computed. Platform 0 is compared with itself, the other three with it.
                EXPECT_EQ(length->length, first->length) << name;
            }
            ObjectRef root = world.engine().instantiate(tmpl, {0, 0, 0}, {});
            ASSERT_NE(root, nullptr) << name;
            std::vector<Object*> triggers;
            // A lambda cannot name itself, so it receives itself as self. The written void return
            // type lets the recursive call compile before the body has been fully deduced.
            auto walk = [&](auto& self, Object* o) -> void {
                if (o->compareTag("recyclePlatform_Collider")) triggers.push_back(o);
                for (Object* c : o->children()) self(self, c);
            };
            walk(walk, root.get());
            ASSERT_EQ(triggers.size(), 1u) << name;
            // A trigger nested one level deeper would make a recycle destroy an inner part and
            // leave the rest of the platform behind.
            EXPECT_EQ(triggers[0]->parent(), root) << name;
            ++checked;
        }
    EXPECT_EQ(checked, 25);
}

// Fairness on the shipped track, as the generator lays it in every environment (the start,
// then round the whole list of platforms): a player who follows a line of coins, or goes
// for a pick-up, still has room to change lane before the next obstacle in that lane.
// Every variant a patch or the level manager may show is checked, drawn or not.
class FairTrack {
public:
    static constexpr float react = 40;   // from a coin to the next obstacle in its lane, at least

    // Spans and lures hold plain values and copied names, no object pointers, so they stay valid
    // after the platform they came from has been recycled.
    struct Span { int lane; float from, to; std::string what; };
    struct Lure { int lane; float z; std::string what; };

    // Walks the object and all its descendants without asking whether they are active, which is
    // how variants that were not drawn get checked too.
    void collect(Object& o) {
        const Vec3 p = o.position();
        // Lanes are 2 units apart with lane 0 in the middle: an x of -2 gives lane -1, and an x of
        // 1.7 gives 0.85, rounded to lane 1.
        const int lane = int(std::lround(p.x / 2));
        const std::string& tag = o.tag();
        if (tag == "gameOver" || tag == "respawner") {
            if (auto* box = o.find<BoxCollider>()) {
                // Half the box's depth after scaling: a size of 2 under a scale of 3 gives 3. With
                // p.z at 100 the span is 97 to 103, and a move of -30 in z pulls its near end down
                // to 67 while the far end stays.
                float half = box->size().z * o.lossyScale().z / 2;
                float from = p.z - half, to = p.z + half;
                // A car drives toward the tyre once it comes near: its lane is closed all the way.
                if (auto* drive = o.find<UiAnimator>())
                    for (const UiClip& clip : drive->clips)
                        for (const UiTween& t : clip.tweens)
                            if (t.kind == "move") from = std::min(from, p.z + t.offsetTo.z - half);
                spans.push_back({lane, from, to, o.name()});
            }
        } else if (tag == "coin" || tag == "battery" || tag == "magnet" || tag == "coin2x") {
            // The lane comes from the tagged object but z and name come from its parent, when
            // there is one, so the pick-up is placed and reported as a whole.
            Object* whole = o.parent();
            lures.push_back({lane, whole ? whole->position().z : p.z, (whole ? whole->name() : o.name()) + " (" + tag + ")"});
        }
        for (Object* c : o.children()) collect(*c);
    }

    // The lures that lead into an obstacle, one line each (the first 20, and how many).
    std::string faults() const {
        // A pair is a fault when the obstacle reaches past one unit before the lure and begins no
        // more than react after it. For a coin at z 100, a span of 139 to 141 is a fault, while
        // 141 to 143 or 95 to 98 is not. The count comes last in the condition, so it counts
        // matching pairs alone and goes on past the 20 that are printed.
        std::string out;
        int n = 0;
        for (const Lure& l : lures)
            for (const Span& s : spans)
                if (s.lane == l.lane && s.to >= l.z - 1 && s.from <= l.z + react && ++n <= 20) {
                    // snprintf cuts a longer line to 199 characters, so long object names cannot
                    // overrun the buffer.
                    char line[200];
                    std::snprintf(line, sizeof line, "  %s at z %.1f in lane %+d: %s from z %.1f\n", l.what.c_str(), l.z,
                                  l.lane, s.what.c_str(), s.from);
                    out += line;
                }
        if (n > 20) out += "  and " + std::to_string(n - 20) + " more\n";
        return out;
    }

    // Filled from all pieces together before faults is asked, so a coin near the end of one
    // platform is also measured against obstacles at the start of the next.
    std::vector<Span> spans;
    std::vector<Lure> lures;
};

TEST(ShippedPlatforms, NoCoinOrPickUpLeadsIntoAnObstacleWithoutRoomToChangeLane) {
    for (const char* env : {"city", "desert", "snow", "jungle", "train"}) {
        TestWorld world({}, ROLLWAY_ASSET_DIR);
        PhysicsWorld::of(world.engine());
        world.engine().prefs().setString("selected_env", env);
        ASSERT_TRUE(world.engine().loadSceneNow(2)) << world.engine().lastLoadError();
        world.frames(1);
        platform* track = platform::instance.get();
        ASSERT_NE(track, nullptr);
        // The start, the three platforms laid with it, then each recycle lays the next: a
        // chain of every pair of neighbours, round the list and back to its first.
        FairTrack fair;
        // Obstacles and pick-ups of the level layouts hang from the Levels root and not from the
        // track, so they are collected separately.
        for (Object* root : world.engine().roots())
            if (root->name() == "Levels") fair.collect(*root);
        Object* laid = track->parent.get();
        ASSERT_NE(laid, nullptr);
        // Pieces stay on the track across several recycles; remembering their serials keeps gather
        // from collecting one twice and reporting its faults twice.
        std::set<std::uint64_t> seen;
        auto gather = [&] {
            for (Object* piece : laid->children())
                if (seen.insert(piece->serial()).second) fair.collect(*piece);
        };
        gather();
        // The <= gives one recycle more than the size, so a size of 4 means five, enough to close
        // the round. Gathering after each frame catches every new piece before a later recycle
        // removes it.
        for (std::size_t i = 0; i <= track->currrentPlatforms.size(); ++i) {
            track->DestroyPlatform(laid->children().front()->ref());
            world.frames(1);
            gather();
        }
        // Without these minimums a renamed tag or an empty track would leave nothing to compare,
        // and the empty fault list would pass.
        EXPECT_GT(fair.lures.size(), 100u) << env;
        EXPECT_GT(fair.spans.size(), 20u) << env;
        EXPECT_EQ(fair.faults(), "") << env;
    }
}

TEST(LevelManagerDraw, EqualDrawsPickAnotherGroup) {
    // For equal draws the expected group is two further on, wrapping at n: 4 and 4 of 5 give 6,
    // which wraps to 1. Different draws, such as 1 and 3, leave the second as drawn.
    struct Case { int a, b, n, second; };
    for (Case c : {Case{4, 4, 5, 1}, Case{3, 3, 5, 0}, Case{0, 0, 5, 2}, Case{2, 2, 5, 4}, Case{1, 3, 5, 3}})
        EXPECT_EQ(LevelManager::secondGroup(c.a, c.b, c.n), c.second) << c.a << "," << c.b;
}

TEST(LevelManagerDraw, ShowsTheCurrentLevelAndExactlyTwoGroups) {
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        TestWorld world;
        world.engine().random().reseed(seed);
        // Levels count from 1, so level 1 is levels[0]. The value is static and outlives the
        // world, so it is set for every seed.
        prefsManager::level = 1;
        Engine& e = world.engine();
        ObjectRef root = e.createObject("levels");
        std::vector<Level> levels(2);
        for (auto& l : levels) {
            ObjectRef layout = e.createObject("layout", root);
            l.Level_Number = layout->ref();
            for (int g = 0; g < 5; ++g) {
                ObjectRef group = e.createObject("g" + std::to_string(g), layout);
                // Groups begin hidden, so the two found active at the end were shown by the
                // manager. The layouts are not hidden here, so the second one being inactive is
                // the manager's doing as well.
                group->setActive(false);
                l.coinPowerUpsToRandomize.push_back(group->ref());
            }
        }
        ObjectRef mgr = e.createObject("manager");
        mgr->setActive(false);
        auto& lm = mgr->add<LevelManager>();
        // The manager gets a copy of the vector, but its references point to the same objects, so
        // the local levels can be used for the checks.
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
    // Collects the variants seen over all seeds. The seeds are fixed, so a run repeats the same
    // draws and the result does not vary by chance.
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
        // Activation comes after both lists are filled and the generator is reseeded, so the draw
        // sees all variants and depends on this seed.
        patch->setActive(true);
        world.frames(1);
        for (int i = 0; i < 3; ++i)
            if (rp.coinsPatches_inPatch[std::size_t(i)].activeSelf()) seen.insert(i);
        EXPECT_FALSE(rp.coinsPatches_inPatch[2].activeSelf());
        EXPECT_TRUE(only->activeSelf());
    }
    // The exact set proves two things: variant 2 never came up, and both 0 and 1 did.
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
    // Unlike the patch's draw, this one must reach the last index too, so all three entries have
    // to turn up within the 60 seeds.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

}  // namespace
}  // namespace rollway::test
