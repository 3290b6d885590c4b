// Compiled templates: a copy is a clone of the prototype compiled when the template was first
// named, with every reference (alone, in lists, in records, in bindings, in nested copies)
// aimed at the copy's own objects; and a clone of each shipped template is the tree the
// loader builds from its file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Probe.h"
#include "platform/scene/Binding.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

struct Leg {
    ObjectRef to;
    float weight = 0;
    static void describe(Fields<Leg>& f) { f.field("to", &Leg::to).field("weight", &Leg::weight); }
};

// References of every kind a designer can write.
class Wiring : public Behaviour {
    ROLLWAY_BEHAVIOUR(Wiring)
public:
    std::vector<ObjectRef> list;
    std::vector<Leg> legs;
    std::vector<Binding> calls;
    Ref<Wiring> next;
    int pings = 0;

    void ping() { ++pings; }
    static void describe(Describe<Wiring>& d) {
        d.field("list", &Wiring::list)
            .field("legs", &Wiring::legs)
            .field("calls", &Wiring::calls)
            .field("next", &Wiring::next)
            .field("pings", &Wiring::pings)
            .method("ping", &Wiring::ping);
    }
};
ROLLWAY_REGISTER(Wiring)

const char* const rigTemplate = R"({"name": "Rig", "behaviours": [{"class": "Wiring", "fields": {
    "list": [{"object": "Rig/B"}, null, {"object": "Rig"}, {"object": "Rig/Inner/Ping"}],
    "legs": [{"to": {"object": "Rig/B/C"}, "weight": 2}, {"weight": 3}],
    "calls": [{"call": "Wiring.ping", "target": {"object": "Rig/B"}}, {"call": "Wiring.ping"}],
    "next": {"object": "Rig/B"}}}],
  "children": [{"name": "B", "behaviours": [{"class": "Wiring"}], "children": [{"name": "C", "active": false}]},
               {"template": "coin", "name": "Inner", "position": [0, 1, 0]}]})";

const char* const coinTemplate = R"({"name": "Coin", "tag": "coin", "behaviours": [{"class": "Probe", "fields": {"label": "coin", "other": {"object": "Coin/Ping"}}}],
  "children": [{"name": "Ping"}]})";

class Prototypes : public ::testing::Test {
protected:
    void SetUp() override {
        world.assets().write("templates/rig.json", rigTemplate);
        world.assets().write("templates/coin.json", coinTemplate);
    }
    TestWorld world;
};

TEST_F(Prototypes, EveryReferenceOfACopyNamesThatCopysOwnObjects) {
    TemplateRef rig = world.engine().loadTemplate("rig");
    ASSERT_TRUE(rig);
    ObjectRef copies[] = {world.engine().instantiate(rig, {0, 0, 0}, {}), world.engine().instantiate(rig, {0, 0, 9}, {})};
    for (Object* root : {copies[0].get(), copies[1].get()}) {
        ASSERT_NE(root, nullptr);
        Object* b = root->findChild("B");
        Object* inner = root->findChild("Inner");
        ASSERT_TRUE(b && inner);
        const Wiring& w = *root->find<Wiring>();
        ASSERT_EQ(w.list.size(), 4u);
        EXPECT_EQ(w.list[0].get(), b);
        EXPECT_FALSE(w.list[1]);
        EXPECT_EQ(w.list[2].get(), root);
        EXPECT_EQ(w.list[3].get(), inner->findChild("Ping"));
        ASSERT_EQ(w.legs.size(), 2u);
        EXPECT_EQ(w.legs[0].to.get(), b->findChild("C"));
        EXPECT_EQ(w.legs[0].weight, 2);
        EXPECT_FALSE(w.legs[1].to);
        EXPECT_EQ(w.legs[1].weight, 3);
        EXPECT_EQ(w.next.get(), b->find<Wiring>());
        // The nested copy's own reference, and what the outer file says of its root.
        EXPECT_EQ(inner->find<Probe>()->other.get(), inner->findChild("Ping"));
        EXPECT_EQ(inner->localPosition(), (Vec3{0, 1, 0}));
        EXPECT_EQ(inner->tag(), "coin");
        EXPECT_FALSE(b->findChild("C")->activeSelf());
        // A targeted binding calls this copy's B; an untargeted one has no target at all.
        ASSERT_EQ(w.calls.size(), 2u);
        EXPECT_TRUE(w.calls[0].hasTarget);
        EXPECT_FALSE(w.calls[1].hasTarget);
        EXPECT_TRUE(w.calls[0].invoke(world.engine()));
        EXPECT_EQ(b->find<Wiring>()->pings, 1);
    }
    EXPECT_EQ(copies[1]->position().z, 9);
}

TEST_F(Prototypes, TheRootsValuesCanBeReadWithoutACopyAndNameNoObject) {
    TemplateRef rig = world.engine().loadTemplate("rig");
    std::size_t objects = world.engine().objectCount();
    const Wiring* values = rig.root<Wiring>();
    ASSERT_NE(values, nullptr);
    EXPECT_FALSE(values->alive());
    ASSERT_EQ(values->legs.size(), 2u);
    EXPECT_EQ(values->legs[1].weight, 3);
    for (const ObjectRef& r : values->list) EXPECT_FALSE(r);
    EXPECT_FALSE(values->next);
    EXPECT_EQ(rig.root<Probe>(), nullptr);
    EXPECT_EQ(TemplateRef().root<Wiring>(), nullptr);
    EXPECT_EQ(world.engine().objectCount(), objects);
}

TEST_F(Prototypes, AMalformedTemplateIsRefusedWithItsFileAndPlace) {
    world.assets().write("templates/bad.json",
                         R"({"name": "Bad", "children": [{"name": "Kid", "behaviours": [{"class": "Wiring", "fields": {"list": [{"object": "Bad/Nope"}]}}]}]})");
    world.assets().write("scenes/game.json", R"({"objects": [{"template": "bad"}]})");
    EXPECT_FALSE(world.engine().loadSceneNow(2));
    const std::string& error = world.engine().lastLoadError();
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("children[0] 'Kid' > behaviours[0] Wiring > field 'list': reference 'Bad/Nope' resolves to nothing"),
              std::string::npos)
        << error;
    EXPECT_EQ(world.engine().objectCount(), 0u);
}

// --- the shipped templates ----------------------------------------------------------------

// Numbers the objects of one tree depth first and notes every object a reference names.
class TreeNumbers final : public ObjectNumbers {
public:
    explicit TreeNumbers(Object* root) { add(root); }
    std::uint32_t numberOf(const Object* o) const override {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == o) return std::uint32_t(i);
        return none;
    }
    std::vector<Object*> order;

private:
    void add(Object* o) {
        order.push_back(o);
        for (Object* c : o->children()) add(c);
    }
};

// One line per object, behaviour and field, with references as object numbers in the tree.
std::string describeTree(Object* root) {
    TreeNumbers numbers(root);
    std::ostringstream out;
    for (std::size_t n = 0; n < numbers.order.size(); ++n) {
        Object* o = numbers.order[n];
        out << n << " " << o->name() << " tag=" << o->tag() << " active=" << o->activeSelf()
            << " parent=" << (o == root ? ObjectNumbers::none : numbers.numberOf(o->parent()))
            << " at=" << Codec<Vec3>::print(o->localPosition()) << " scale=" << Codec<Vec3>::print(o->localScale())
            << " turn=" << o->localRotation().x << "," << o->localRotation().y << "," << o->localRotation().z << ","
            << o->localRotation().w << "\n";
        for (const auto& b : o->behaviours()) {
            out << "  " << b->classInfo().name << "\n";
            for (const FieldInfo& f : b->classInfo().fields) {
                if (!f.load) continue;
                out << "    " << f.name << " = " << f.print(b.get());
                // Where its references point: a step per reference, recorded by number.
                if (f.aim) {
                    struct Recorder final : ObjectNumbers {
                        const TreeNumbers& tree;
                        std::string& seen;
                        Recorder(const TreeNumbers& t, std::string& s) : tree(t), seen(s) {}
                        std::uint32_t numberOf(const Object* o) const override {
                            std::uint32_t k = tree.numberOf(o);
                            seen += " ->" + (k == none ? std::string("outside") : std::to_string(k));
                            return k;
                        }
                    };
                    std::string seen;
                    Recorder recorder(numbers, seen);
                    f.aim(b.get(), recorder);
                    out << seen;
                }
                out << "\n";
            }
        }
    }
    return out.str();
}

TEST(ShippedTemplates, ACloneOfEachIsTheTreeTheLoaderBuildsFromItsFile) {
    // Each template's file as the only object of a scene: built by the loader straight from
    // the file, beside a clone of its prototype.
    std::filesystem::path shipped = std::filesystem::path(ROLLWAY_ASSET_DIR) / "templates";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 20u);
    auto withShippedTemplates = [&](TestWorld& world) {
        std::filesystem::create_directories(world.assets().path() / "templates");
        for (const std::string& other : names)
            std::filesystem::copy_file(shipped / (other + ".json"), world.assets().path() / "templates" / (other + ".json"));
    };
    for (const std::string& name : names) {
        // One world after the other, so that each tree is the first of its kind: a manager's
        // copy made while another manager lives removes itself as it is created.
        std::ifstream in(shipped / (name + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        std::string expected;
        {
            TestWorld world;
            withShippedTemplates(world);
            world.assets().write("scenes/game.json", "{\"objects\": [" + text.str() + "]}");
            ASSERT_TRUE(world.engine().loadSceneNow(2)) << world.engine().lastLoadError();
            ASSERT_EQ(world.engine().roots().size(), 1u) << name;
            expected = describeTree(world.engine().roots()[0]);
        }
        TestWorld cloned;
        withShippedTemplates(cloned);
        cloned.assets().write("scenes/game.json", "{\"objects\": []}");
        ASSERT_TRUE(cloned.engine().loadSceneNow(2)) << cloned.engine().lastLoadError();
        ObjectRef clone = cloned.engine().instantiate(cloned.engine().loadTemplate(name), {});
        ASSERT_NE(clone, nullptr) << name;
        EXPECT_EQ(describeTree(clone.get()), expected) << name;
        EXPECT_EQ(expected.find("outside"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace rollway::test
