// The shipped game scene's HUD at a seven-digit score, with every optional control shown:
// each control of the in-game panel is on screen (out of a banner's strip) and clear of every other, each label holds
// its text on one line, each text sits on a backing plate, the coin counter's pulse stays
// inside the screen, and the speed streaks draw behind the controls and sweep clear of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/coinsManager.h"
#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/input/Input.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UiAnimator.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

ScreenRect unite(const ScreenRect& a, const ScreenRect& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)}, {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return std::min(a.max.x, b.max.x) > std::max(a.min.x, b.min.x) + 0.5f &&
           std::min(a.max.y, b.max.y) > std::max(a.min.y, b.min.y) + 0.5f;
}

std::string show(const ScreenRect& r) {
    return "(" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + ")-(" + std::to_string(int(r.max.x)) +
           "," + std::to_string(int(r.max.y)) + ")";
}

void visit(Object* o, const std::function<void(Object*)>& f) {
    if (!o->activeInHierarchy()) return;
    f(o);
    for (Object* c : o->children()) visit(c, f);
}

// Where a control draws: its own rectangle and those of everything shown inside it.
ScreenRect extentOf(Object* control) {
    ScreenRect e = control->find<UiRect>()->screenRect;
    visit(control, [&](Object* o) {
        if (UiRect* r = o->find<UiRect>()) e = unite(e, r->screenRect);
    });
    return e;
}

class ShippedHud : public ::testing::Test {
protected:
    ShippedHud() : world({}, ROLLWAY_ASSET_DIR) {}

    void SetUp() override {
        Engine& e = world.engine();
        e.prefs().setInt("tutorialDone", 1);
        e.prefs().setString("selected_env", "snow");
        ASSERT_TRUE(e.loadSceneNow(2)) << e.lastLoadError();
        world.frames(1);
        ui = uiManager::Instance.get();
        ASSERT_NE(ui, nullptr);
        for (Button* b : e.findAll<Button>())
            if (b->boundTo("uiManager.StartGame")) b->click();
        world.frames(2);
        // Seven digits, reached by the tyre's own counting.
        gameManager::Instance->score = 9'999'990;
        for (int i = 0; i < 120 && text(ui->Score_Text).size() < std::string("Score: 9999999").size(); ++i) world.frames(1);
        ASSERT_EQ(text(ui->Score_Text).substr(0, 12), "Score: 99999");
        coinsManager::instance->levelCoins = 999'998;
        coinsManager::instance->addCoins();
        ASSERT_EQ(text(ui->inGameCoins_Text), "999999");
        // Every control a run can show at once.
        for (const char* optional : {"HighScoreBadge", "Magnet", "Coin2x", "LowBattery"}) {
            Object* o = ui->inGamePanel->findChild(optional);
            ASSERT_NE(o, nullptr) << optional;
            o->setActive(true);
        }
        world.frames(1);
    }

    static std::string text(const Ref<Text>& t) { return t ? t.get()->text : std::string("<none>"); }

    std::vector<Object*> controls() const {
        std::vector<Object*> out;
        for (Object* c : ui->inGamePanel->children())
            if (c->activeInHierarchy() && c->find<UiRect>()) out.push_back(c);
        return out;
    }

    // Every check at the current screen size and moment.
    void checkLayout(const std::string& when) {
        SCOPED_TRACE(when);
        // The speed meter hides the streaks below its threshold; here they show regardless.
        ui->speedFx_template.setActive(true);
        UiSystem& layout = UiSystem::of(world.engine());
        layout.layout();
        Vec2 screen = world.engine().input().screenSize();
        // The screen less the strips a banner keeps clear.
        ScreenRect whole{{0, layout.insetBottom() * layout.scale()}, {screen.x, screen.y - layout.insetTop() * layout.scale()}};
        std::vector<Object*> all = controls();
        ASSERT_GE(all.size(), 9u);
        std::vector<ScreenRect> extents;
        for (Object* c : all) {
            ScreenRect e = extentOf(c);
            extents.push_back(e);
            EXPECT_GE(e.min.x, whole.min.x - 0.5f) << c->name() << " " << show(e);
            EXPECT_GE(e.min.y, whole.min.y - 0.5f) << c->name() << " " << show(e);
            EXPECT_LE(e.max.x, whole.max.x + 0.5f) << c->name() << " " << show(e);
            EXPECT_LE(e.max.y, whole.max.y + 0.5f) << c->name() << " " << show(e);
        }
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(overlap(extents[i], extents[j]))
                    << all[i]->name() << " " << show(extents[i]) << " covers " << all[j]->name() << " " << show(extents[j]);

        // Each label holds its text on one line, on a plate drawn before it.
        std::vector<std::pair<UiRect*, Panel*>> plates;
        for (Object* c : all)
            visit(c, [&](Object* o) {
                if (Panel* p = o->find<Panel>(); p && p->colour.a >= 0.6f) plates.push_back({o->find<UiRect>(), p});
            });
        int labels = 0;
        for (Object* c : all)
            visit(c, [&](Object* o) {
                Text* t = o->find<Text>();
                UiRect* r = o->find<UiRect>();
                if (!t || !r || t->text.empty()) return;
                ++labels;
                float px = t->fontSize * r->scale;
                auto width = textWidth(t->text, px, t->bold);
                ASSERT_TRUE(width) << "the DejaVu fonts (fonts-dejavu-core) are needed to measure the labels";
                EXPECT_LE(*width, r->screenRect.size().x + 0.5f) << o->name() << " '" << t->text << "' is wider than its rectangle";
                EXPECT_LE(px * 1.15f, r->screenRect.size().y + 0.5f) << o->name() << " '" << t->text << "' is taller than its rectangle";
                bool backed = std::any_of(plates.begin(), plates.end(), [&](const auto& pl) {
                    const ScreenRect& p = pl.first->screenRect;
                    return pl.first->drawOrder <= r->drawOrder && p.min.x <= r->screenRect.min.x + 0.5f &&
                           p.min.y <= r->screenRect.min.y + 0.5f && p.max.x >= r->screenRect.max.x - 0.5f &&
                           p.max.y >= r->screenRect.max.y - 0.5f;
                });
                EXPECT_TRUE(backed) << o->name() << " '" << t->text << "' has no backing plate under it";
            });
        EXPECT_GE(labels, 5);

        // The streaks: drawn before every control, and clear of them wherever they sweep.
        int firstControl = 1 << 30;
        for (Object* c : all) visit(c, [&](Object* o) {
            if (UiRect* r = o->find<UiRect>()) firstControl = std::min(firstControl, r->drawOrder);
        });
        int streaks = 0;
        for (Object* s : ui->speedFx_template->children()) {
            UiRect* r = s->find<UiRect>();
            UiAnimator* a = s->find<UiAnimator>();
            if (!r || !a || !s->activeInHierarchy()) continue;
            ++streaks;
            EXPECT_LT(r->drawOrder, firstControl) << s->name();
            float k = r->scale;   // canvas units to pixels where it is (a banner's strip shrinks the canvas)
            ScreenRect rest{r->screenRect.min - Vec2{a->offset().x, a->offset().y} * k,
                            r->screenRect.max - Vec2{a->offset().x, a->offset().y} * k};
            ScreenRect swept = rest;
            for (const UiClip& clip : a->clips)
                for (const UiTween& tw : clip.tweens)
                    if (tw.kind == "move")
                        for (Vec3 off : {tw.offsetFrom, tw.offsetTo})
                            swept = unite(swept, {rest.min + Vec2{off.x, off.y} * k, rest.max + Vec2{off.x, off.y} * k});
            for (std::size_t i = 0; i < all.size(); ++i)
                EXPECT_FALSE(overlap(swept, extents[i])) << s->name() << " sweeps " << show(swept) << " over " << all[i]->name();
        }
        EXPECT_GE(streaks, 4);
    }

    TestWorld world;
    uiManager* ui = nullptr;
};

TEST_F(ShippedHud, NoTwoControlsOverlapAtASevenDigitScoreOnPhoneShapedScreensWithAndWithoutABanner) {
    struct Screen { float w, h; } screens[] = {{720, 1280}, {540, 960}, {1080, 2340}, {960, 1280}};
    struct Strip { float bottom, top; } strips[] = {{0, 0}, {100, 0}, {0, 100}};
    UiSystem& layout = UiSystem::of(world.engine());
    for (const Screen& s : screens)
        for (const Strip& strip : strips) {
            world.engine().input().setScreenSize({s.w, s.h});
            layout.setInsets(strip.bottom, strip.top);
            checkLayout(std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)) + " banner strips " +
                        std::to_string(int(strip.bottom)) + "/" + std::to_string(int(strip.top)));
        }
    layout.setInsets(0, 0);
}

TEST_F(ShippedHud, ACoinsPulseStaysOnScreenAndClearOfTheScore) {
    ASSERT_TRUE(ui->coinCanvas_anim);
    ui->coinCanvas_anim.get()->setTrigger("pick");
    bool grew = false;
    for (int frame = 0; frame < 15; ++frame) {
        world.frames(1);
        grew |= ui->coinCanvas_anim.get()->scale() > 1.2f;
        checkLayout("frame " + std::to_string(frame) + " of the pulse");
    }
    EXPECT_TRUE(grew) << "the pick animation never played";
}

}  // namespace
}  // namespace rollway::test
