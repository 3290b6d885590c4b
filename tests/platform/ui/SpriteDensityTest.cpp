// Pictures drawn in code made for a high-density screen: at twice the density, twice the
// pixels each way and the same picture; a picture from a PNG file keeps its own size.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Sprites.h"

namespace rollway {

TEST(SpriteDensity, ADrawnPictureIsMadeAgainAtTheDensityAskedAndAFileKeepsItsSize) {
    SpriteLibrary sprites(ROLLWAY_ASSET_DIR "/sprites");
    const SpriteBitmap* one = sprites.find("circle");
    ASSERT_TRUE(one);
    const int w = one->width, h = one->height;
    const std::uint32_t centre = one->pixel(w / 2, h / 2), corner = one->pixel(0, 0);
    const SpriteBitmap* file = sprites.find("env_city");
    ASSERT_TRUE(file);
    const int fileWidth = file->width;

    sprites.setDensity(2);
    EXPECT_EQ(sprites.density(), 2);
    const SpriteBitmap* two = sprites.find("circle");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->width, 2 * w);
    EXPECT_EQ(two->height, 2 * h);
    EXPECT_EQ(two->pixel(w, h), centre);       // the same picture, finer
    EXPECT_EQ(two->pixel(0, 0), corner);
    EXPECT_EQ(sprites.find("env_city")->width, fileWidth);

    sprites.setDensity(1.5f);
    EXPECT_EQ(sprites.find("circle")->width, int(std::lround(1.5 * w)));
    sprites.setDensity(0);    // not a density: nothing changes
    sprites.setDensity(-2);
    EXPECT_EQ(sprites.density(), 1.5f);
    EXPECT_EQ(SpriteLibrary::draw("circle", 2).width, 2 * w);
    EXPECT_EQ(SpriteLibrary::draw("no such picture", 2).width, 0);
}

}  // namespace rollway
