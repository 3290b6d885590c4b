// The build's copies of the pictures drawn in code (tools/picturegen): one per picture,
// each the very drawing, and what the sprite library hands out in its place, slicing and
// all. A copy of the wrong size is passed over and the picture drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/ui/Sprites.h"
#include "support/TestWorld.h"

namespace rollway {
namespace {

TEST(PictureCopies, EachIsTheDrawingAndTheLibraryServesIt) {
    const std::filesystem::path folder = SpriteLibrary::pictureFolder();
    ASSERT_FALSE(folder.empty());
    SpriteLibrary library({});
    for (const std::string& name : SpriteLibrary::proceduralNames()) {
        ASSERT_TRUE(std::filesystem::exists(folder / (name + ".png"))) << name << ": no copy in " << folder;
        const SpriteBitmap drawn = SpriteLibrary::draw(name);
        const SpriteBitmap* served = library.find(name);
        ASSERT_NE(served, nullptr) << name;
        EXPECT_EQ(served->width, drawn.width) << name;
        EXPECT_EQ(served->height, drawn.height) << name;
        EXPECT_EQ(served->rgba, drawn.rgba) << name << ": the copy is not the drawing (rebuild to draw it again)";
        EXPECT_EQ(served->sliceFraction, drawn.sliceFraction) << name;
        EXPECT_EQ(served->sliceUnits, drawn.sliceUnits) << name;
    }
}

TEST(PictureCopies, ACopyOfAnotherSizeOrNoPictureIsPassedOverAndThePictureDrawn) {
    Log::setEcho(false);
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(SpriteLibrary::drawAllInto(dir.path(), error)) << error;
    // The toggle (128 x 64) where the circle (128 x 128) should be, and no PNG for the ring.
    std::filesystem::copy_file(dir.path() / "toggleOn.png", dir.path() / "circle.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir.path() / "ring.png") << "not a picture";
    ::setenv("ROLLWAY_PICTURE_DIR", dir.path().c_str(), 1);
    SpriteLibrary library({});
    const SpriteBitmap* circle = library.find("circle");
    const SpriteBitmap* ring = library.find("ring");
    ::unsetenv("ROLLWAY_PICTURE_DIR");
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(circle->rgba, SpriteLibrary::draw("circle").rgba);
    EXPECT_EQ(ring->rgba, SpriteLibrary::draw("ring").rgba);
}

}  // namespace
}  // namespace rollway
