/*
 * Finds a picture by name and keeps the bitmap for the next request. The pictures drawn in code
 * sit in one registry shared by all libraries, while each library has its own folder, density,
 * cache and list of missing names. find tries the cache, the sprite folder, the build's copy and
 * finally draw, which runs the registered painting through a Painter. Registration has to come
 * before the first lookup of a name, since a name once found missing is not searched for again.
 */
#include "platform/ui/Sprites.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/ui/SpritePainter.h"

#ifndef ROLLWAY_PICTURE_DIR
#define ROLLWAY_PICTURE_DIR ""
#endif

namespace rollway {
namespace {

// A PNG as a straight-alpha RGBA bitmap; empty when it cannot be read.
SpriteBitmap readPng(const std::filesystem::path& file) {
    SpriteBitmap b;
    int w = 0, h = 0, n = 0;
    // The 4 asks for four channels whatever the file holds; n receives the file's own count and is
    // not used.
    if (std::uint8_t* data = stbi_load(file.string().c_str(), &w, &h, &n, 4)) {
        b.width = w;
        b.height = h;
        b.rgba.assign(data, data + std::size_t(w * h * 4));
        stbi_image_free(data);
    }
    return b;
}

// Every picture drawn in code, in the order first registered. Filled before main runs.
std::vector<ProceduralSprite>& registry() {
    // Made on the first call, so static registrations in other sources can use it whatever order
    // they run in.
    static std::vector<ProceduralSprite> pictures;
    return pictures;
}

// The pointer leads into the registry's vector, so it holds only until another picture is added.
const ProceduralSprite* registered(const std::string& name) {
    for (const auto& p : registry())
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace

std::uint32_t SpriteBitmap::pixel(int x, int y) const {
    // Outside the bitmap the answer is transparent black, so callers may sample past the edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = &rgba[std::size_t((y * width + x) * 4)];
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool SpriteLibrary::addProcedural(std::vector<ProceduralSprite> pictures) {
    auto& all = registry();
    for (auto& p : pictures) {
        auto same = std::find_if(all.begin(), all.end(), [&](const ProceduralSprite& q) { return q.name == p.name; });
        // Replaced in place, so the picture keeps its position in the order of names.
        if (same != all.end()) *same = std::move(p);
        else all.push_back(std::move(p));
    }
    return true;
}

std::vector<std::string> SpriteLibrary::proceduralNames() {
    std::vector<std::string> names;
    for (const auto& p : registry()) names.push_back(p.name);
    return names;
}

std::filesystem::path SpriteLibrary::pictureFolder() {
    const char* env = std::getenv("ROLLWAY_PICTURE_DIR");
    if (env && *env) return env;
    return ROLLWAY_PICTURE_DIR;
}

bool SpriteLibrary::drawAllInto(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& p : registry()) {
        SpriteBitmap b = draw(p.name);
        // A registered picture without a painting or a usable size has nothing to write and is no
        // error.
        if (b.width == 0) continue;
        const std::filesystem::path file = folder / (p.name + ".png");
        if (!stbi_write_png(file.string().c_str(), b.width, b.height, 4, b.rgba.data(), b.width * 4)) {
            error = file.string() + ": cannot be written";
            return false;
        }
    }
    return true;
}

SpriteBitmap SpriteLibrary::draw(const std::string& name, float density) {
    const ProceduralSprite* p = registered(name);
    if (!p || !p->paint || p->width <= 0 || p->height <= 0) return {};
    float d = density > 0 ? density : 1;
    // The size is rounded and kept to at least one pixel: width 128 at density 1.5 becomes 192.
    paint::Painter painter(std::max(1, int(std::lround(float(p->width) * d))), std::max(1, int(std::lround(float(p->height) * d))));
    p->paint(painter);
    SpriteBitmap b = painter.finish();
    // The painter knows only pixels, so the slicing is added here. It is a fraction and canvas
    // units, neither of which changes with density.
    b.sliceFraction = p->sliceFraction;
    b.sliceUnits = p->sliceUnits;
    return b;
}

void SpriteLibrary::setDensity(float density) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(density > 0) || density == density_) return;
    density_ = density;
    // The missing names stay, as a new density cannot make a picture exist.
    cache_.clear();
}

const SpriteBitmap* SpriteLibrary::find(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
    if (missing_.count(name)) return nullptr;
    auto bitmap = std::make_unique<SpriteBitmap>();
    // Names with separators or ".." are never joined to a folder, so a lookup cannot leave it;
    // they can still match a registered picture.
    bool plain = name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
    std::filesystem::path file = dir_ / (name + ".png");
    std::error_code ec;
    if (plain && !dir_.empty() && std::filesystem::exists(file, ec)) {
        int w = 0, h = 0, n = 0;
        if (std::uint8_t* data = stbi_load(file.string().c_str(), &w, &h, &n, 4)) {
            bitmap->width = w;
            bitmap->height = h;
            bitmap->rgba.assign(data, data + std::size_t(w * h * 4));
            stbi_image_free(data);
        } else {
            Log::info("sprite: [" + file.string() + "] cannot be read: " + stbi_failure_reason());
        }
    }
    // The copies are made at density 1, so at another density the picture is drawn instead.
    if (bitmap->width == 0 && plain && density_ == 1) {
        if (const ProceduralSprite* p = registered(name); p && !pictureFolder().empty()) {
            // The build's copy, if it is there and the size the code draws.
            SpriteBitmap copy = readPng(pictureFolder() / (name + ".png"));
            // An unreadable copy has size 0 and fails this test too, as does one left from before
            // the registered size changed.
            if (copy.width == p->width && copy.height == p->height) {
                copy.sliceFraction = p->sliceFraction;
                copy.sliceUnits = p->sliceUnits;
                *bitmap = std::move(copy);
            }
        }
    }
    if (bitmap->width == 0) *bitmap = draw(name, density_);
    if (bitmap->width == 0) {
        Log::info("sprite: no picture named '" + name + "'; drawn as a plain rectangle");
        missing_.insert(name);
        return nullptr;
    }
    // The map owns the bitmap through a pointer, so the returned address stays valid while other
    // names are added, until forget or a density change drops it.
    return cache_.emplace(name, std::move(bitmap)).first->second.get();
}

}  // namespace rollway
