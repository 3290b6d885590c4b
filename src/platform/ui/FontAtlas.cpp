#include "platform/ui/FontAtlas.h"

#include <imgui.h>

#include <cstdio>
#include <future>
#include <mutex>

#include "platform/core/Workers.h"

namespace rollway {
namespace {

constexpr const char* fontFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// The whole file in ImGui's allocator (the atlas frees it), or null.
void* readFile(const char* path, int& size) {
    size = 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    void* data = nullptr;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long n = std::ftell(f);
        if (n > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            data = IM_ALLOC(std::size_t(n));
            if (std::fread(data, 1, std::size_t(n), f) == std::size_t(n)) {
                size = int(n);
            } else {
                IM_FREE(data);
                data = nullptr;
            }
        }
    }
    std::fclose(f);
    return data;
}

// Basic Latin, Latin-1 and Latin Extended-A (names), general punctuation, arrows, the euro,
// stars, ticks and crosses, notes. The largest size draws titles, captions and numbers
// (never a player's name): it leaves out Latin Extended-A and most punctuation, which
// halves the atlas.
const ImWchar* glyphRanges(bool large) {
    static const ImWchar all[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x205E, 0x2190, 0x2199, 0x20AC, 0x20AC,
                                  0x2605, 0x2606, 0x2713, 0x2717, 0x266A, 0x266B, 0};
    static const ImWchar titles[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2026, 0x2026, 0x2190, 0x2193, 0x20AC, 0x20AC,
                                     0x2605, 0x2606, 0x2713, 0x2717, 0x266A, 0x266B, 0};
    return large ? titles : all;
}

BakedFonts bake(float scale) {
    BakedFonts out;
    out.scale = scale;
    out.atlas = std::make_unique<ImFontAtlas>();
    ImFontAtlas& atlas = *out.atlas;
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
    for (int bold = 0; bold < 2; ++bold) {
        int size = 0;
        void* data = readFile(fontFiles[bold], size);
        for (int s = 0; s < 3; ++s) {
            ImFont* f = nullptr;
            if (data) {
                ImFontConfig cfg;
                // Small text gains from sub-pixel placement; large glyphs do not need it.
                cfg.OversampleH = s == 0 && scale <= 1 ? 2 : 1;
                cfg.OversampleV = 1;
                cfg.PixelSnapH = false;
                cfg.FontDataOwnedByAtlas = s == 0;   // one copy of the file serves every size
                f = atlas.AddFontFromMemoryTTF(data, size, bakedFontSizes[s] * scale, &cfg, glyphRanges(s == 2));
            }
            if (!f) {
                out.fallback = true;
                ImFontConfig fallback;
                fallback.SizePixels = bakedFontSizes[s] * scale;
                f = atlas.AddFontDefault(&fallback);
            }
            out.fonts[std::size_t(bold)][std::size_t(s)] = f;
        }
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
    return out;
}

std::mutex pendingMutex;
std::future<BakedFonts> pending;

}  // namespace

BakedFonts::BakedFonts() = default;
BakedFonts::~BakedFonts() = default;
BakedFonts::BakedFonts(BakedFonts&&) noexcept = default;
BakedFonts& BakedFonts::operator=(BakedFonts&&) noexcept = default;

void bakeFontsAhead() {
    if (!hasWorkerThreads()) return;   // a page: the painter bakes them when it starts
    std::lock_guard lock(pendingMutex);
    if (!pending.valid()) pending = std::async(std::launch::async, [] { return bake(1); });
}

BakedFonts takeBakedFonts(float scale) {
    std::future<BakedFonts> ahead;
    {
        std::lock_guard lock(pendingMutex);
        ahead = std::move(pending);
    }
    if (ahead.valid()) {
        BakedFonts baked = ahead.get();
        if (baked.scale == scale) return baked;
    }
    return bake(scale);
}

}  // namespace rollway
