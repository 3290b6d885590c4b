// Text on a high-density screen is made from glyphs of about the size it shows: the
// glyphs' scale follows the UI's in steps of a half, from 1 (a phone-sized window) to 2.

#include <gtest/gtest.h>

#include "platform/ui/UiPainter.h"

namespace rollway {

TEST(FontBake, FollowsTheUiScaleInHalvesFromOneToTwo) {
    const struct {
        float uiScale;
        float bake;
    } cases[] = {
        {0.5f, 1},    // a small window
        {0.75f, 1},   // 540 x 960, the default window
        {1, 1},       // 720 x 1280
        {1.02f, 1},   // a hair over: not worth a second set of glyphs
        {1.2f, 1.5f},
        {1.5f, 1.5f}, // 1080 x 1920
        {1.69f, 2},   // a 4K monitor's height, fullscreen
        {2, 2},       // 1440 x 2560
        {3, 2},       // larger still: glyphs at most twice, scaled up by at most 1.5
        {0, 1},
        {-1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(UiPainter::fontBakeScale(c.uiScale), c.bake) << c.uiScale;
}

}  // namespace rollway
