// Scene and template files: building, references, loads that replace the scene, and
// malformed files that must leave the current scene as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <type_traits>

#include "Probe.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// References are paths of object names from a root, joined by slashes. Root's "peer" names Other,
// which comes later in the file, so references can only be resolved once the objects they name
// have been built. Child starts inactive to show that it can be the target of a reference before
// its behaviour is created.
const char* const sceneWithRefs = R"({"objects": [
  {"name": "Root", "tag": "Ground", "position": [1, 2, 3], "behaviours": [
    {"class": "Probe", "fields": {"label": "root", "other": {"object": "Root/Child"},
                                  "peer": {"object": "Other"}, "copy": {"template": "coin"},
                                  "numbers": [1, 2, 3]}}],
   "children": [{"name": "Child", "active": false, "behaviours": [{"class": "Probe", "fields": {"label": "child"}}]}]},
  {"name": "Other", "behaviours": [{"class": "Probe", "fields": {"label": "other"}}]}
]})";

// The reference path begins with the template's own root name, so it has to be resolved inside
// each copy and not against the scene around it.
const char* const coinTemplate = R"({"name": "Coin", "tag": "coin", "behaviours": [{"class": "Probe", "fields": {"label": "coin", "other": {"object": "Coin/Ping"}}}],
  "children": [{"name": "Ping"}]})";

class SceneLoading : public ::testing::Test {
protected:
    // The tests load by index: 0 is splash.json with the references, 1 is menu.json and 2 is
    // game.json. Files are read at load time, so a test can overwrite one of them after this setup
    // and before its own load.
    void SetUp() override {
        journal().clear();
        world.assets().write("templates/coin.json", coinTemplate);
        world.assets().write("scenes/splash.json", sceneWithRefs);
        world.assets().write("scenes/menu.json", R"({"objects": [{"name": "Menu", "behaviours": [{"class": "Probe", "fields": {"label": "menu"}}]}]})");
        world.assets().write("scenes/game.json", R"({"objects": [{"name": "Game"}]})");
    }
    TestWorld world;
};

TEST_F(SceneLoading, BuildsObjectsFieldsAndReferences) {
    ASSERT_TRUE(world.engine().loadSceneNow(0)) << world.engine().lastLoadError();
    auto roots = world.engine().roots();
    ASSERT_EQ(roots.size(), 2u);
    Object* root = roots[0];
    EXPECT_EQ(root->tag(), "Ground");
    EXPECT_EQ(root->position(), (Vec3{1, 2, 3}));
    Probe* p = root->find<Probe>();
    EXPECT_EQ(p->label, "root");
    // The same {"object": ...} form fills two kinds of field: "other" receives the object itself,
    // while "peer" receives the Probe carried by the object it names.
    EXPECT_EQ(p->other.get(), root->child(0));
    EXPECT_EQ(p->peer.get(), roots[1]->find<Probe>());
    EXPECT_EQ(p->numbers, (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_TRUE(p->copy);
    // Inactive child: not created until shown.
    EXPECT_EQ(journal(), (std::vector<std::string>{"root.created", "other.created"}));
}

TEST_F(SceneLoading, TemplateCopiesAreFreshTreesWithTheirOwnReferences) {
    ASSERT_TRUE(world.engine().loadSceneNow(0));
    Probe* p = world.engine().roots()[0]->find<Probe>();
    ObjectRef a = world.engine().instantiate(p->copy, {0, 0, 5}, {});
    ObjectRef b = world.engine().instantiate(p->copy, {0, 0, 9}, {});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->find<Probe>(), b->find<Probe>());
    // The path "Coin/Ping" is the same text for both copies, yet each must find its own child. A
    // reference resolved once and shared would make one copy point into the other.
    EXPECT_EQ(a->find<Probe>()->other.get(), a->child(0));
    EXPECT_EQ(b->find<Probe>()->other.get(), b->child(0));
    EXPECT_EQ(b->position().z, 9);
    // Exactly two: the template that the copies were made from is not itself an object a tag
    // search can find.
    EXPECT_EQ(world.engine().findAllWithTag("coin").size(), 2u);
}

TEST_F(SceneLoading, LoadReplacesTheSceneButKeepsSurvivors) {
    ASSERT_TRUE(world.engine().loadSceneNow(0));
    ObjectRef keeper = world.engine().createObject("keeper");
    ObjectRef child = world.engine().createObject("keeperChild", keeper);
    world.engine().keepAcrossLoads(child.get());  // marks its whole tree
    // A handle and not a raw pointer, because the load frees this object and the test then asks
    // the handle whether it is still there.
    ObjectRef root = world.engine().roots()[0]->ref();
    world.engine().loadScene(1);
    // The call only files a request. The old scene stays current until a frame has run, so code
    // that asks for a load can go on using its objects for the rest of that frame.
    EXPECT_EQ(world.engine().currentScene(), 0);
    world.frames(1);
    EXPECT_EQ(world.engine().currentScene(), 1);
    EXPECT_FALSE(root);
    EXPECT_TRUE(keeper);
    EXPECT_TRUE(child);
    // The two kept objects carry no behaviours, so the Probe found here must come from the newly
    // loaded menu scene.
    EXPECT_TRUE(world.engine().findByClass("Probe"));
}

TEST_F(SceneLoading, AsyncLoadCompletesAtTheEndOfTheFollowingFrame) {
    ASSERT_TRUE(world.engine().loadSceneNow(0));
    SceneLoad load = world.engine().loadSceneAsync(2);
    // Checked before a frame runs: the request alone must neither finish the load nor change the
    // current scene.
    EXPECT_FALSE(load.isDone());
    EXPECT_EQ(world.engine().currentScene(), 0);
    world.frames(1);
    EXPECT_TRUE(load.isDone());
    EXPECT_EQ(world.engine().currentScene(), 2);
}

struct Malformed {
    // Also becomes the suffix of the generated test name, so it must be unique in the list and use
    // only characters that GoogleTest accepts there.
    const char* name;
    const char* file;
    const char* message;   // part of the error
};
// Names the case in test listings.
void PrintTo(const Malformed& c, std::ostream* os) { *os << c.name; }


// The scene fixture already derives from the test base class, so only the parameter interface is
// added. SetUp still runs before each case and writes the good files that the case then partly
// replaces.
class MalformedScene : public SceneLoading, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedScene, StopsTheLoadAndKeepsTheSceneItHad) {
    // Scene 1 goes in first so that there is a scene to keep. The broken file is then written over
    // scene 2, which has not been loaded yet.
    ASSERT_TRUE(world.engine().loadSceneNow(1));
    ObjectRef menu = world.engine().roots()[0]->ref();
    std::size_t before = world.engine().objectCount();
    world.assets().write("scenes/game.json", GetParam().file);
    SceneLoad load = world.engine().loadSceneAsync(2);
    // A good load is done after one frame, so three leave ample time. A load that is not done by
    // now has failed and is not merely slow.
    world.frames(3);
    EXPECT_FALSE(load.isDone());
    EXPECT_TRUE(load.failed());
    EXPECT_EQ(world.engine().currentScene(), 1);
    EXPECT_TRUE(menu);
    // An equal count shows that objects built before the fault was met were not left behind in the
    // kept scene.
    EXPECT_EQ(world.engine().objectCount(), before);
    const std::string& error = world.engine().lastLoadError();
    // The error must name the scene file as well as the fault, even when the fault lies in a
    // template the scene asks for, as in the MissingTemplate case.
    EXPECT_NE(error.find("game.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedScene,
    ::testing::Values(
        Malformed{"BadJson", R"({"objects": [)", "not valid JSON"},
        Malformed{"NumberBeyondAnyFloat", R"({"objects": [{"name": "A", "position": [0, 1e500, 0]}]})", "not valid JSON"},
        Malformed{"NotAList", R"({"objects": 3})", "expected {\"objects\""},
        Malformed{"UnknownClass", R"({"objects": [{"name": "A", "behaviours": [{"class": "Nope"}]}]})", "unknown class 'Nope'"},
        Malformed{"UnknownField", R"({"objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"colour": 1}}]}]})", "objects[0] 'A' > behaviours[0] Probe: class Probe has no field 'colour'"},
        Malformed{"WrongType", R"({"objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"count": "ten"}}]}]})", "field 'count': expected a whole number"},
        Malformed{"DanglingReference", R"({"objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"other": {"object": "A/Missing"}}}]}]})", "reference 'A/Missing' resolves to nothing"},
        Malformed{"ReferenceWithoutBehaviour", R"({"objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"peer": {"object": "B"}}}]}, {"name": "B"}]})", "carries no Probe"},
        Malformed{"MissingTemplate", R"({"objects": [{"template": "ghost"}]})", "ghost.json: cannot be read"},
        Malformed{"UnknownKey", R"({"objects": [{"name": "A", "colour": "red"}]})", "unknown key 'colour'"},
        Malformed{"BadVector", R"({"objects": [{"name": "A", "position": [1, 2]}]})", "'position' must be a list of three numbers"},
        Malformed{"TemplatePathEscape", R"({"objects": [{"template": "../scenes/menu"}]})", "not a plain name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoading, ANewerLoadRequestFailsTheOlderOne) {
    ASSERT_TRUE(world.engine().loadSceneNow(0));
    SceneLoad first = world.engine().loadSceneAsync(1);
    SceneLoad second = world.engine().loadSceneAsync(2);
    world.frames(2);
    // A replaced request ends as failed and not as pending, so code polling its handle does not
    // wait for a load that will not come.
    EXPECT_TRUE(first.failed());
    EXPECT_FALSE(first.isDone());
    EXPECT_TRUE(second.isDone());
    EXPECT_EQ(world.engine().currentScene(), 2);
}

TEST_F(SceneLoading, ObjectsQueuedForDestructionMayGoWithASceneLoadFirst) {
    ASSERT_TRUE(world.engine().loadSceneNow(0));
    ObjectRef queued = world.engine().roots()[0]->ref();
    world.engine().destroy(queued);
    ASSERT_TRUE(world.engine().loadSceneNow(1));  // frees it before the frame's flush
    EXPECT_FALSE(queued);
    // The frame's flush now meets a queue entry whose object the load has already freed, and must
    // pass over it without touching the object.
    world.frames(1);
    EXPECT_EQ(world.engine().currentScene(), 1);
}

TEST_F(SceneLoading, MalformedTemplateIsRefusedWhenFirstNamed) {
    // Naming a template directly compiles it at once, so the unresolved "peer" makes the call
    // itself return an empty result.
    world.assets().write("templates/broken.json", R"({"name": "B", "behaviours": [{"class": "Probe", "fields": {"peer": {"object": "Nowhere"}}}]})");
    // Its only child is the template itself, so expanding it without a check for cycles would nest
    // without end.
    world.assets().write("templates/loop.json", R"({"name": "L", "children": [{"template": "loop"}]})");
    EXPECT_FALSE(world.engine().loadTemplate("broken"));
    EXPECT_FALSE(world.engine().loadTemplate("loop"));
    EXPECT_TRUE(Log::containsSince("contains itself", 0));
    // An empty template reference yields an empty handle.
    EXPECT_FALSE(world.engine().instantiate(TemplateRef(), {}, {}));
}

// The engine knows no scene by name: the app's configuration lists them, and an index past
// the list is refused, now or later, leaving the current scene in place.
TEST(SceneList, ComesFromTheConfigurationAndAnIndexPastItIsRefused) {
    Log::setEcho(false);
    TempDir assets;
    assets.write("scenes/intro.json", R"({"objects": [{"name": "Intro"}]})");
    assets.write("scenes/level.json", R"({"objects": [{"name": "Level"}]})");
    EngineConfig config;
    config.assetDir = assets.path();
    // A scene's index is its position in this list, so intro.json is 0 and level.json is 1. The
    // entries are bare file names, looked up in the scenes directory under assetDir.
    config.scenes = {"intro.json", "level.json"};
    Engine engine(config);
    EXPECT_EQ(engine.sceneCount(), 2);
    ASSERT_TRUE(engine.loadSceneNow(1)) << engine.lastLoadError();
    ASSERT_EQ(engine.roots().size(), 1u);
    EXPECT_EQ(engine.roots()[0]->name(), "Level");
    // With two scenes the valid indices are 0 and 1, so 2 is the first one past the end and -1 the
    // first below the start.
    for (int index : {2, -1}) {
        EXPECT_FALSE(engine.loadSceneNow(index));
        EXPECT_EQ(engine.lastLoadError(), "scene " + std::to_string(index) + " does not exist (the configuration lists 2)");
        // The immediate load reports refusal through its return value. The asynchronous one still
        // hands back a load object, which shows the failure once frames have run.
        SceneLoad later = engine.loadSceneAsync(index);
        engine.runFrame(1.0f / 60);
        engine.runFrame(1.0f / 60);
        EXPECT_TRUE(later.failed());
        EXPECT_EQ(engine.currentScene(), 1);
        EXPECT_EQ(engine.roots()[0]->name(), "Level");
    }
    // An engine without any scenes can still be built. Even index 0 is then out of range, and the
    // message gives the count as 0.
    EngineConfig none;
    none.assetDir = assets.path();
    Engine bare(none);
    EXPECT_FALSE(bare.loadSceneNow(0));
    EXPECT_EQ(bare.lastLoadError(), "scene 0 does not exist (the configuration lists 0)");
}

}  // namespace
}  // namespace rollway::test

namespace rollway::test {
namespace {

// The object a creation returns, whether a pointer or a handle.
template <class Made>
Object* made(const Made& m) {
    // The branch not taken is discarded at compile time, so get() is not required of a raw
    // pointer.
    if constexpr (std::is_pointer_v<Made>) return m;
    else return m.get();
}

// A template a field names (a platform list names every environment's) is compiled when it
// is first copied, so a scene compiles only what it uses; a fault in it is reported then,
// with its file and place, and the scene that named it loads. A name with no file still
// stops the load.
TEST_F(SceneLoading, TemplatesAFieldNamesAreCompiledWhenFirstCopiedWithTheirFaultsReportedThen) {
    world.assets().write("templates/broken.json", R"({"name": "B", "behaviours": [{"class": "Probe", "fields": {"other": {"object": "Nowhere"}}}]})");
    world.assets().write("scenes/game.json", R"({"objects": [
      {"name": "Unused", "behaviours": [{"class": "Probe", "fields": {"label": "unused", "copy": {"template": "broken"}}}]},
      {"name": "Used", "behaviours": [{"class": "Probe", "fields": {"label": "used", "copy": {"template": "coin"}}}]}]})");
    ASSERT_TRUE(world.engine().loadSceneNow(2)) << world.engine().lastLoadError();
    auto roots = world.engine().roots();
    ASSERT_EQ(roots.size(), 2u);
    // Cleared after the load, so the message found below must come from the copy and not from
    // loading the scene.
    Log::clearHistory();
    EXPECT_FALSE(made(world.engine().instantiate(roots[0]->find<Probe>()->copy, {0, 0, 5}, {})));
    // The place starts with the name the template is asked for by, 'broken', and not with the name
    // "B" written inside the file.
    EXPECT_TRUE(Log::containsSince("broken.json: 'broken' > behaviours[0] Probe > field 'other': reference 'Nowhere' resolves to nothing", 0));
    // The failed copy before it must not spoil later ones: a sound template from the same scene
    // still builds, with its inner reference resolved.
    Object* coin = made(world.engine().instantiate(roots[1]->find<Probe>()->copy, {0, 0, 9}, {}));
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->find<Probe>()->other.get(), coin->child(0));

    // No file was written for "ghost", which sets it apart from the broken template above: that
    // one exists and is found faulty later, this one is refused by the load.
    world.assets().write("scenes/menu.json", R"({"objects": [{"name": "M", "behaviours": [{"class": "Probe", "fields": {"copy": {"template": "ghost"}}}]}]})");
    EXPECT_FALSE(world.engine().loadSceneNow(1));
    EXPECT_NE(world.engine().lastLoadError().find("ghost.json: cannot be read"), std::string::npos) << world.engine().lastLoadError();
    EXPECT_EQ(world.engine().currentScene(), 2);
}

// An asynchronous load reads on its worker thread the files of the templates the scene
// names and of those they name, and compiles none a field names: the flawed one does not
// stop the switch, and the one copied after it needs no file any more.
TEST_F(SceneLoading, AnAsyncLoadReadsTheTemplatesItNamesOnItsWorker) {
    // Nests coin one level down and renames its root, so both files are needed for one copy,
    // though the scene itself names only holder.
    world.assets().write("templates/holder.json", R"({"name": "Holder", "children": [{"template": "coin", "name": "Inner"}]})");
    world.assets().write("templates/flawed.json", R"({"name": "F", "behaviours": [{"class": "NoSuchClass"}]})");
    world.assets().write("scenes/game.json", R"({"objects": [
      {"name": "Track", "behaviours": [{"class": "Probe", "fields": {"label": "track", "copy": {"template": "holder"}}}]},
      {"name": "Spare", "behaviours": [{"class": "Probe", "fields": {"label": "spare", "copy": {"template": "flawed"}}}]}]})");
    ASSERT_TRUE(world.engine().loadSceneNow(0));
    SceneLoad load = world.engine().loadSceneAsync(2);
    world.frames(1);
    ASSERT_TRUE(load.isDone()) << world.engine().lastLoadError();
    // With both files gone, the copy below can succeed only from what was read before this point.
    for (const char* file : {"templates/holder.json", "templates/coin.json"})
        std::filesystem::remove(world.assets().path() / file);
    Object* copy = made(world.engine().instantiate(world.engine().roots()[0]->find<Probe>()->copy, {0, 0, 3}, {}));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->findChild("Inner"));
    // The name was overridden by holder, but the tag still comes from coin.json, which proves that
    // the nested template's contents arrived.
    EXPECT_EQ(copy->findChild("Inner")->tag(), "coin");
}

// A template compiled ahead (in a frame with time to spare) is the one every later copy and
// scene uses: its file is not read again. One that cannot be compiled says nothing then;
// the copy that needs it reports the fault with its file and place, as it would have.
TEST_F(SceneLoading, TemplatesCompiledAheadAreTheOnesUsedAndAFlawedOneIsReportedByItsCopy) {
    world.assets().write("templates/broken.json", R"({"name": "B", "behaviours": [{"class": "Probe", "fields": {"other": {"object": "Nowhere"}}}]})");
    world.assets().write("scenes/menu.json", R"({"objects": [
      {"name": "Ahead", "behaviours": [{"class": "Probe", "fields": {"label": "ahead", "copy": {"template": "coin"}}}]},
      {"name": "Flawed", "behaviours": [{"class": "Probe", "fields": {"label": "flawed", "copy": {"template": "broken"}}}]}]})");
    world.assets().write("scenes/game.json", R"({"objects": [
      {"name": "Used", "behaviours": [{"class": "Probe", "fields": {"label": "used", "copy": {"template": "coin"}}}]},
      {"name": "Flawed", "behaviours": [{"class": "Probe", "fields": {"label": "flawed", "copy": {"template": "broken"}}}]}]})");
    Engine& e = world.engine();
    ASSERT_TRUE(e.loadSceneNow(1)) << e.lastLoadError();
    ASSERT_EQ(e.roots().size(), 2u);
    // Copied out of the probes by value, because loading the next scene frees the probes while
    // these references are still needed for comparison.
    const TemplateRef coin = e.roots()[0]->find<Probe>()->copy, broken = e.roots()[1]->find<Probe>()->copy;
    // Loading a scene whose field names the template has not compiled it.
    EXPECT_FALSE(coin.compiled());
    Log::clearHistory();
    EXPECT_TRUE(e.compileAhead(coin));
    EXPECT_TRUE(coin.compiled());
    EXPECT_FALSE(e.compileAhead(broken));
    EXPECT_FALSE(broken.compiled());
    // An empty reference is refused in the same quiet way as a flawed template.
    EXPECT_FALSE(e.compileAhead(TemplateRef()));
    EXPECT_EQ(Log::history().size(), 0u) << "compiling ahead logs nothing";

    // From here on, any attempt to read the coin template again would fail, so the next scene's
    // load and copy have to use the compiled one.
    std::filesystem::remove(world.assets().path() / "templates/coin.json");
    ASSERT_TRUE(e.loadSceneNow(2)) << e.lastLoadError();
    ASSERT_EQ(e.roots().size(), 2u);
    const TemplateRef used = e.roots()[0]->find<Probe>()->copy, flawed = e.roots()[1]->find<Probe>()->copy;
    // The same address means that both scenes share one compiled template, and not two equal ones.
    EXPECT_EQ(used.data(), coin.data());
    Object* copy = made(e.instantiate(used, {0, 0, 5}, {}));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->tag(), "coin");
    EXPECT_EQ(copy->find<Probe>()->other.get(), copy->child(0));
    EXPECT_FALSE(made(e.instantiate(flawed, {0, 0, 9}, {})));
    // The history was still empty after compiling ahead, so this report was made later. The
    // earlier silent failure must not keep the fault from being logged when a copy is really asked
    // for.
    EXPECT_TRUE(Log::containsSince("broken.json: 'broken' > behaviours[0] Probe > field 'other': reference 'Nowhere' resolves to nothing", 0));
}

}  // namespace
}  // namespace rollway::test
