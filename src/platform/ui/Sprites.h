#pragma once
// Sprites: named pictures for images and buttons. A name is looked up as a PNG in the
// sprite folder (assets/sprites/NAME.png) first, then among the procedural pictures drawn
// in code (Sprites.cpp), so shipped art can replace any procedural one by name.
//
// Procedural names:
//   shapes   square rounded pill circle ring shadow gradient needle needleRed gauge dot
//   pick-ups coin coin2x battery magnet jumper tyre
//   controls pause play home retry settings close check lock arrowLeft arrowRight video
//            power user leaderboard trophy gift star document shield
//   settings music musicOff sound soundOff vibrate vibrateOff toggleOn toggleOff
//   previews env_city env_desert env_snow env_jungle env_train
// White parts take the image's colour; coloured parts (pick-ups, previews, toggles) are
// multiplied by it (keep the colour white to show them as drawn). "needle" points up from
// the picture's centre, so turning the image turns the needle about its hub.
//
// CPU only: bitmaps are made (and cached) here; the UI painter uploads them.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rollway {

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

class SpriteLibrary {
public:
    explicit SpriteLibrary(std::filesystem::path spriteDir) : dir_(std::move(spriteDir)) {}

    // The picture of that name, or null when there is none (logged once per name).
    const SpriteBitmap* find(const std::string& name);
    static const std::vector<std::string>& proceduralNames();
    // Draws a procedural picture afresh; an empty bitmap for an unknown name.
    static SpriteBitmap draw(const std::string& name);

private:
    std::filesystem::path dir_;
    std::map<std::string, std::unique_ptr<SpriteBitmap>> cache_;
    std::set<std::string> missing_;
};

}  // namespace rollway
