// The game's own pictures, drawn in code and registered with the platform's sprite
// library: every name the game uses is drawn at its size, each pair of states looks
// different, and every sprite the shipped scenes and templates name can be found.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/ui/Sprites.h"

namespace rollway {
namespace {

struct Picture {
    const char* name;
    int width, height;
};

const Picture pictures[] = {
    {"coin", 128, 128}, {"coin2x", 128, 128}, {"battery", 128, 128}, {"magnet", 128, 128}, {"jumper", 128, 128},
    {"tyre", 128, 128}, {"needle", 128, 128}, {"needleRed", 128, 128}, {"gauge", 128, 128}, {"dot", 128, 128},
    {"pause", 128, 128}, {"play", 128, 128}, {"home", 128, 128}, {"retry", 128, 128}, {"settings", 128, 128},
    {"close", 128, 128}, {"check", 128, 128}, {"lock", 128, 128}, {"arrowLeft", 128, 128}, {"arrowRight", 128, 128},
    {"video", 128, 128}, {"power", 128, 128}, {"user", 128, 128}, {"leaderboard", 128, 128}, {"trophy", 128, 128},
    {"gift", 128, 128}, {"star", 128, 128}, {"document", 128, 128}, {"shield", 128, 128}, {"music", 128, 128},
    {"musicOff", 128, 128}, {"sound", 128, 128}, {"soundOff", 128, 128}, {"vibrate", 128, 128},
    {"vibrateOff", 128, 128}, {"toggleOn", 128, 64}, {"toggleOff", 128, 64}, {"env_city", 256, 192},
    {"env_desert", 256, 192}, {"env_snow", 256, 192}, {"env_jungle", 256, 192}, {"env_train", 256, 192},
};

TEST(GameArt, EveryPictureIsDrawnByItsNameAtItsSize) {
    for (const Picture& p : pictures) {
        SpriteBitmap b = SpriteLibrary::draw(p.name);
        EXPECT_EQ(b.width, p.width) << p.name;
        EXPECT_EQ(b.height, p.height) << p.name;
        int opaque = 0;
        for (std::size_t i = 3; i < b.rgba.size(); i += 4) opaque += b.rgba[i] > 128;
        EXPECT_GT(opaque, p.width * p.height / 50) << p.name;
    }
}

TEST(GameArt, EachPairOfStatesLooksDifferent) {
    const std::pair<const char*, const char*> pairs[] = {
        {"music", "musicOff"}, {"sound", "soundOff"}, {"vibrate", "vibrateOff"}, {"toggleOn", "toggleOff"},
        {"needle", "needleRed"}, {"arrowLeft", "arrowRight"}, {"coin", "coin2x"}, {"env_city", "env_train"}};
    for (auto [a, b] : pairs) EXPECT_NE(SpriteLibrary::draw(a).rgba, SpriteLibrary::draw(b).rgba) << a << " / " << b;
}

// The real asset folder: a sprite named by a scene or template that nobody draws would
// show as a plain rectangle.
TEST(GameArt, EverySpriteTheShippedScenesAndTemplatesNameIsFound) {
    Log::setEcho(false);
    const std::filesystem::path assets = ROLLWAY_ASSET_DIR;
    SpriteLibrary library(assets / "sprites");
    const std::regex sprite("\"sprite\": *\"([^\"]*)\"");
    std::set<std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), sprite); it != std::sregex_iterator(); ++it)
            if (!(*it)[1].str().empty()) named.insert((*it)[1].str());
    }
    EXPECT_GT(named.size(), 10u);
    for (const auto& name : named) EXPECT_NE(library.find(name), nullptr) << name;
}

}  // namespace
}  // namespace rollway
