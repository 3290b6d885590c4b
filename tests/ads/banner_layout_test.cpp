// A banner never covers a control: on the shipped menu and game scenes, with the banner at
// the bottom or the top, every button and text field of every panel (all shown at once)
// lies clear of the banner's strip. Without the strip kept clear some would not.

#include <gtest/gtest.h>

#include "ads/adsManager.h"
#include "app/GameSetup.h"
#include "platform/ads/HouseAdService.h"
#include "platform/ads/HouseAdView.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

std::string pathOf(const Object* o) {
    std::string p = o->name();
    for (o = o->parent(); o; o = o->parent()) p = o->name() + "/" + p;
    return p;
}

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    constexpr float edge = 0.5f;   // touching is not covering
    return a.min.x < b.max.x - edge && a.max.x > b.min.x + edge && a.min.y < b.max.y - edge && a.max.y > b.min.y + edge;
}

struct Case {
    const char* name;
    int scene;
    bool top;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BannerClear : public ::testing::TestWithParam<Case> {};

TEST_P(BannerClear, NoControlOfAnyPanelLiesUnderTheBanner) {
    TempDir data;
    TestWorld world(data.path(), ROLLWAY_ASSET_DIR);
    Engine& e = world.engine();
    installGameSystems(e);
    e.input().setScreenSize({720, 1280});
    ASSERT_TRUE(e.loadSceneNow(GetParam().scene)) << e.lastLoadError();
    world.frames(70);   // the scene's start asked for the bottom banner; it is loaded by now
    auto* ads = dynamic_cast<HouseAdService*>(e.system<AdService>());
    ASSERT_NE(ads, nullptr);
    ASSERT_EQ(ads->bannerOnShow(), AdPlacement::BannerBottom);
    if (GetParam().top) {
        world.frames(70);   // the next banner loads
        adsManager::instance->showbannertop();
        ASSERT_EQ(ads->bannerOnShow(), AdPlacement::BannerTop);
    }
    HouseAdView* view = e.findAll<HouseAdView>().at(0);
    Object* faces = view->object();
    const UiRect* banner = (GetParam().top ? view->topBanner : view->bottomBanner).root->find<UiRect>();

    // Every control of the scene, its panels opened.
    std::vector<Object*> controls;
    for (Button* b : e.findAll<Button>()) controls.push_back(b->object());
    for (InputField* f : e.findAll<InputField>()) controls.push_back(f->object());
    std::erase_if(controls, [&](Object* o) { return o->root() == faces; });
    ASSERT_GT(controls.size(), 10u);
    for (Object* o : controls)
        for (Object* up = o; up; up = up->parent()) up->setActive(true);

    UiSystem& ui = UiSystem::of(e);
    auto covered = [&] {
        ui.layout();
        std::vector<std::string> out;
        for (Object* o : controls)
            if (const UiRect* r = o->find<UiRect>(); r && overlaps(r->screenRect, banner->screenRect)) out.push_back(pathOf(o));
        return out;
    };
    EXPECT_EQ(covered(), std::vector<std::string>{});
    EXPECT_GT(banner->screenRect.size().y, 99.0f) << "the banner is laid out";

    // The strip kept clear is what keeps them clear.
    ui.setInsets(0, 0);
    EXPECT_FALSE(covered().empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, BannerClear,
                         ::testing::Values(Case{"MenuBottom", 1, false}, Case{"MenuTop", 1, true},
                                           Case{"GameBottom", 2, false}, Case{"GameTop", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rollway::test
