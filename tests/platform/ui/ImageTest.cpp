// Images: the fill amount is clamped, fills cut the picture where they should, rotation
// turns counter-clockwise, and sprites come from shipped PNGs or from code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <stb/stb_image_write.h>

#include "UiTestKit.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageGeometry.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Sprites.h"

using namespace rollway;
using testkit::Stage;

namespace {

// The bounding box of the triangles.
ScreenRect bounds(const std::vector<UiVertex>& v) {
    ScreenRect b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const auto& p : v) {
        b.min = {std::min(b.min.x, p.pos.x), std::min(b.min.y, p.pos.y)};
        b.max = {std::max(b.max.x, p.pos.x), std::max(b.max.y, p.pos.y)};
    }
    return b;
}

float area(const std::vector<UiVertex>& v) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 e1 = v[i + 1].pos - v[i].pos, e2 = v[i + 2].pos - v[i].pos;
        a += std::fabs(e1.x * e2.y - e1.y * e2.x) * 0.5f;
    }
    return a;
}

const ScreenRect box{{100, 100}, {300, 200}};   // 200 x 100

}  // namespace

TEST(UiImage, FillAmountIsClampedToZeroToOne) {
    Stage s;
    Image& img = s.engine->createObject("Bar")->add<Image>();
    EXPECT_FLOAT_EQ(img.fillAmount(), 1);
    img.setFillAmount(1.7f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1);
    img.setFillAmount(-0.25f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0);
    img.setFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(img.fillAmount(), 0);
    img.setFillAmount(0.61f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.61f);

    ASSERT_TRUE(s.loadScene(R"({"objects": [{"name": "Gauge", "behaviours": [{"class": "Image", "fields": {"fillAmount": 2.5}}]}]})"));
    EXPECT_FLOAT_EQ(s.engine->findAll<Image>().back()->fillAmount(), 1);
}

TEST(UiImage, LinearFillsCutFromTheirOrigin) {
    std::vector<UiVertex> v;
    ImageLook look;
    look.fill = 0.25f;
    imageTriangles(box, look, v);
    ScreenRect b = bounds(v);
    EXPECT_FLOAT_EQ(b.min.x, 100);
    EXPECT_FLOAT_EQ(b.max.x, 150);
    EXPECT_FLOAT_EQ(v[1].uv.x, 0.25f);  // the texture is cut, not squeezed

    v.clear();
    look.origin = FillOrigin::Right;
    imageTriangles(box, look, v);
    EXPECT_FLOAT_EQ(bounds(v).min.x, 250);

    v.clear();
    look = {};
    look.method = FillMethod::Vertical;
    look.fill = 0.5f;
    imageTriangles(box, look, v);
    EXPECT_FLOAT_EQ(bounds(v).max.y, 150);
    EXPECT_FLOAT_EQ(bounds(v).min.y, 100);

    v.clear();
    look.fill = 3;  // shown clamped
    imageTriangles(box, look, v);
    EXPECT_FLOAT_EQ(area(v), 200 * 100);

    v.clear();
    look.fill = -1;
    imageTriangles(box, look, v);
    EXPECT_TRUE(v.empty());
}

TEST(UiImage, RadialFillSweepsFromItsOrigin) {
    const ScreenRect square{{0, 0}, {100, 100}};
    std::vector<UiVertex> v;
    ImageLook look;
    look.method = FillMethod::Radial;
    look.origin = FillOrigin::Top;
    look.fill = 0.25f;  // a quarter turn clockwise from the top: the top-right quarter
    imageTriangles(square, look, v);
    EXPECT_NEAR(area(v), 2500, 0.5f);
    ScreenRect b = bounds(v);
    EXPECT_NEAR(b.min.x, 50, 1e-3);
    EXPECT_NEAR(b.min.y, 50, 1e-3);

    v.clear();
    look.clockwise = false;  // counter-clockwise: the top-left quarter
    imageTriangles(square, look, v);
    EXPECT_NEAR(bounds(v).max.x, 50, 1e-3);

    v.clear();
    look = {};
    look.method = FillMethod::Radial;
    look.origin = FillOrigin::Left;
    look.arcDegrees = 180;
    look.fill = 0.5f;  // half a half-dial from the left, clockwise: the upper-left quarter
    imageTriangles(square, look, v);
    EXPECT_NEAR(area(v), 2500, 0.5f);
    EXPECT_NEAR(bounds(v).max.x, 50, 1e-3);
    EXPECT_NEAR(bounds(v).min.y, 50, 1e-3);

    v.clear();
    look.fill = 0.9f;  // from the top round to 126 degrees: all but a 36-degree wedge by the top edge
    look.origin = FillOrigin::Top;
    look.arcDegrees = 360;
    imageTriangles(square, look, v);
    EXPECT_NEAR(area(v), 10000 - 0.5f * 50 * 50 * std::tan(36 * 3.14159265f / 180), 0.5f);
}

TEST(UiImage, PositiveRotationTurnsCounterClockwise) {
    std::vector<UiVertex> v;
    ImageLook look;
    look.rotationDegrees = 90;
    imageTriangles(box, look, v);  // 200 wide, 100 tall about (200, 150): now 100 wide, 200 tall
    ScreenRect b = bounds(v);
    EXPECT_NEAR(b.min.x, 150, 1e-3);
    EXPECT_NEAR(b.max.y, 250, 1e-3);
    // The right edge's middle (uv u = 1) is now at the top.
    for (const auto& p : v) {
        if (std::fabs(p.pos.y - 250) < 1e-3) {
            EXPECT_FLOAT_EQ(p.uv.x, 1);
        }
    }
}

TEST(UiImage, SlicedSpritesKeepTheirCornersAtOneSize) {
    std::vector<UiVertex> v;
    ImageLook look;
    look.sliceScreen = 20;
    look.sliceFraction = 0.25f;
    look.spriteAspect = 1;
    imageTriangles({{0, 0}, {400, 100}}, look, v);
    ASSERT_EQ(v.size(), 9u * 6u);
    // The bottom-left corner piece is 20 x 20 showing a quarter of the sprite.
    EXPECT_FLOAT_EQ(v[2].pos.x, 20);
    EXPECT_FLOAT_EQ(v[2].pos.y, 20);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.75f);
}

TEST(UiSprites, EveryProceduralPictureIsDrawn) {
    for (const auto& name : SpriteLibrary::proceduralNames()) {
        SpriteBitmap b = SpriteLibrary::draw(name);
        ASSERT_GT(b.width, 0) << name;
        int opaque = 0;
        for (std::size_t i = 3; i < b.rgba.size(); i += 4) opaque += b.rgba[i] > 128;
        EXPECT_GT(opaque, b.width * b.height / 50) << name;
    }
    SpriteBitmap c = SpriteLibrary::draw("circle");
    EXPECT_EQ(c.pixel(0, 0) >> 24, 0u);            // a clear corner
    EXPECT_EQ(c.pixel(64, 64), 0xFFFFFFFFu);       // a white middle
    EXPECT_EQ(SpriteLibrary::draw("no such picture").width, 0);
}

// The platform's painter: inside a shape is covered, outside is clear, the edge is smooth,
// a softened fill fades, a shade varies, and a stroke leaves the middle empty.
TEST(UiSprites, ThePainterCoversTheInsideOfAShapeWithASmoothEdge) {
    using namespace paint;
    auto alpha = [](const SpriteBitmap& b, int x, int y) { return int(b.pixel(x, y) >> 24); };
    Painter half(64, 64);
    half.fill([](P p) { return p.x - 0.5f; }, hex(0xFF0000));
    SpriteBitmap h = half.finish();
    EXPECT_EQ(h.pixel(10, 30), 0xFF0000FFu);          // inside: red, opaque
    EXPECT_EQ(alpha(h, 50, 30), 0);                    // outside: clear
    Painter edge(64, 64);
    edge.fill([](P p) { return p.x - 0.5f + 0.5f / 64; }, white);   // the edge through the middle of a pixel column
    EXPECT_NEAR(alpha(edge.finish(), 31, 30), 128, 2);
    Painter soft(64, 64);
    soft.fill([](P p) { return circle(p, mid, 0.2f); }, white, 0.3f);
    SpriteBitmap s = soft.finish();
    EXPECT_GT(alpha(s, 32, 32), alpha(s, 32, 12));
    EXPECT_GT(alpha(s, 32, 12), 0);
    Painter fade(8, 64);
    fade.shade([](P) { return -1.0f; }, [](P p) { return Rgba{1, 1, 1, p.y}; });
    SpriteBitmap f = fade.finish();
    EXPECT_GT(alpha(f, 1, 2), alpha(f, 1, 60));        // row 0 is the top
    Painter outline(64, 64);
    outline.stroke([](P p) { return circle(p, mid, 0.3f); }, 0.04f, white);
    SpriteBitmap o = outline.finish();
    EXPECT_EQ(alpha(o, 32, 32), 0);
    EXPECT_EQ(alpha(o, 32, 13), 255);                  // on the circle, 0.3 above the middle
}

// Pictures drawn in code are registered by name; one registered again replaces the first,
// and its size and slicing come with it.
TEST(UiSprites, APictureRegisteredAgainReplacesTheEarlierOne) {
    using namespace paint;
    SpriteLibrary::addProcedural({{"testSwatch", [](Painter& c) { c.fill([](P) { return -1.0f; }, hex(0x00FF00)); }, 8, 4}});
    SpriteBitmap first = SpriteLibrary::draw("testSwatch");
    EXPECT_EQ(first.width, 8);
    EXPECT_EQ(first.height, 4);
    EXPECT_EQ(first.pixel(3, 2), 0xFF00FF00u);
    SpriteLibrary::addProcedural({{"testSwatch", [](Painter& c) { c.fill([](P) { return -1.0f; }, white); }, 16, 16, 0.25f, 12}});
    SpriteBitmap second = SpriteLibrary::draw("testSwatch");
    EXPECT_EQ(second.width, 16);
    EXPECT_EQ(second.pixel(3, 2), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(second.sliceFraction, 0.25f);
    EXPECT_FLOAT_EQ(second.sliceUnits, 12);
    auto names = SpriteLibrary::proceduralNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "testSwatch"), 1);
    EXPECT_EQ(SpriteLibrary::draw("").width, 0);
}

TEST(UiSprites, AShippedPngTakesPrecedenceOverTheProceduralOne) {
    auto dir = testkit::scratchDir("sprites");
    const unsigned char red[4 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    ASSERT_TRUE(stbi_write_png((dir / "coin.png").string().c_str(), 2, 2, 4, red, 8));
    SpriteLibrary lib(dir);
    const SpriteBitmap* coin = lib.find("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->width, 2);
    EXPECT_EQ(coin->pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(lib.find("battery")->width, 128);   // not shipped: drawn
    EXPECT_EQ(lib.find("../coin"), nullptr);       // never outside the folder
    EXPECT_EQ(lib.find("nothing"), nullptr);
    std::filesystem::remove_all(dir);
}
