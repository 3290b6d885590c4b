/*
 * Adds up the advances of a text's characters to get the width of its widest line. textWidth takes
 * the font from face, which loads each weight on first use, and reads the text one code point at a
 * time through next.
 */
#include "platform/ui/TextMetrics.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/core/Log.h"

namespace rollway {
namespace {

constexpr const char* fontFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

struct Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool ok = false;
};

// A font that failed to load is kept as well, so the file is tried and the failure logged only
// once.
const Face& face(bool bold) {
    static std::unique_ptr<Face> faces[2];
    auto& f = faces[bold ? 1 : 0];
    if (!f) {
        f = std::make_unique<Face>();
        std::ifstream in(fontFiles[bold ? 1 : 0], std::ios::binary);
        // The font info refers to these bytes instead of copying them, so they must stay unchanged
        // as long as the face is used.
        f->bytes.assign(std::istreambuf_iterator<char>(in), {});
        f->ok = !f->bytes.empty() && stbtt_InitFont(&f->info, f->bytes.data(), 0) != 0;
        if (!f->ok) Log::info(std::string("ui: [") + fontFiles[bold ? 1 : 0] + "] cannot be read; text is not measured");
    }
    return *f;
}

// The next code point of UTF-8 text; a malformed byte counts as itself.
char32_t next(std::string_view s, std::size_t& i) {
    // The lead byte tells how many bytes follow: C3 A9 gives 3, then 3 * 64 + 41 = 233, which is
    // é. A sequence cut off by the end of the text stops there.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    for (int k = 0; k < extra && i < s.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

}  // namespace

std::optional<float> textWidth(std::string_view text, float pixels, bool bold) {
    const Face& f = face(bold);
    if (!f.ok) return std::nullopt;
    // The painter's fonts are sized by their full height (ascent to descent), as here.
    float scale = stbtt_ScaleForPixelHeight(&f.info, pixels);
    float widest = 0, line = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = next(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&f.info, int(cp), &advance, &bearing);
        line += float(advance) * scale;
    }
    // The last line has no newline to close it, so it is compared here.
    return std::max(widest, line);
}

}  // namespace rollway
