#pragma once
// Sprites: named pictures for images and buttons. A name is looked up as a PNG in the
// sprite folder (assets/sprites/NAME.png) first, then among the pictures drawn in code,
// so shipped art can replace any drawn one by name. A picture drawn in code is loaded from
// the build's copy of it (made by tools/picturegen into the picture folder) when there is
// one, and drawn on the spot otherwise: drawing a screen's pictures takes tens of
// milliseconds, loading them a few.
//
// Pictures drawn in code are registered by name with their painting (SpritePainter.h):
// the platform draws the plain shapes of any UI (square rounded pill circle ring shadow
// gradient); the game registers its own art (src/art/). White parts take the image's
// colour; coloured parts are multiplied by it (keep the colour white to show them as drawn).
//
// CPU only: bitmaps are made (and cached) here; the UI painter uploads them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rollway {

namespace paint {
class Painter;
}

struct SpriteBitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;   // row 0 at the top, straight alpha
    // Nine-slice corners: `sliceFraction` of the bitmap's shorter side is the corner art,
    // drawn `sliceUnits` canvas units big (a negative value: half the drawn rectangle's
    // shorter side, for pills). 0 = stretched whole.
    float sliceFraction = 0;
    float sliceUnits = 0;
    std::uint32_t pixel(int x, int y) const;   // 0xAABBGGRR
};

// A picture drawn in code: its name, its painting, its size in pixels and its slicing.
struct ProceduralSprite {
    std::string name;
    std::function<void(paint::Painter&)> paint;
    int width = 128, height = 128;
    float sliceFraction = 0, sliceUnits = 0;
};

class SpriteLibrary {
public:
    explicit SpriteLibrary(std::filesystem::path spriteDir) : dir_(std::move(spriteDir)) {}

    // The picture of that name, or null when there is none (logged once per name).
    const SpriteBitmap* find(const std::string& name);
    // Lets a found picture's bitmap go (its user keeps what it needs); finding it again
    // reads or draws it again.
    void forget(const std::string& name) { cache_.erase(name); }

    // Pictures drawn in code are made `density` times their registered size, so that they
    // stay sharp on a high-density screen; a change drops every picture made so far (their
    // pointers with them) and each is made again when next found. PNG files keep their size.
    void setDensity(float density);
    float density() const { return density_; }

    // Adds pictures drawn in code; a name given again replaces the earlier picture. Called
    // while the program starts (a static registration, like a behaviour class's) or before
    // the first library looks a name up; returns true so that it can initialise a constant.
    static bool addProcedural(std::vector<ProceduralSprite> pictures);
    // Every registered name, in the order first registered.
    static std::vector<std::string> proceduralNames();
    // Draws a registered picture afresh, `density` times its size; an empty bitmap for an
    // unknown name.
    static SpriteBitmap draw(const std::string& name, float density = 1);
    // The folder of the build's copies of the pictures drawn in code (at density 1):
    // $ROLLWAY_PICTURE_DIR when set, else the folder the build made them in.
    static std::filesystem::path pictureFolder();
    // Draws every registered picture into `folder` as NAME.png (the build's copies). False,
    // with the reason, when one cannot be written.
    static bool drawAllInto(const std::filesystem::path& folder, std::string& error);

private:
    std::filesystem::path dir_;
    std::map<std::string, std::unique_ptr<SpriteBitmap>> cache_;
    std::set<std::string> missing_;
    float density_ = 1;
};

}  // namespace rollway
