#include "leaderboard/DisplayName.h"

#include <locale.h>
#include <optional>
#include <vector>
#include <wctype.h>

namespace rollway::leaderboard {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no cut sequence.
std::optional<std::vector<char32_t>> decode(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char lead = byte(i);
        int extra;
        char32_t cp;
        char32_t least;
        if (lead < 0x80) { extra = 0; cp = lead; least = 0; }
        else if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; least = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; least = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; least = 0x10000; }
        else return std::nullopt;
        if (i + std::size_t(extra) >= text.size()) return std::nullopt;   // cut short
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = byte(i + std::size_t(k));
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Control characters, and the invisible ones that reorder or hide text, so that no name can
// pose as another or break the row it is shown in.
bool control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x180E ||
           (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) ||
           cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

// Characters that show as empty space (spaces, and the fillers used to fake an empty name).
bool blankCharacter(char32_t cp) {
    return cp == 0x20 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000 || cp == 0x115F || cp == 0x1160 || cp == 0x2800 || cp == 0x3164 ||
           cp == 0xFFA0;
}

// glibc's C.UTF-8 knows the case of every Unicode letter; without it only ASCII folds.
locale_t unicodeCase() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

char32_t fold(char32_t cp) {
    if (locale_t locale = unicodeCase()) {
        // Up then down: also joins letters with two lower forms (final sigma, long s).
        auto up = towupper_l(wint_t(cp), locale);
        return char32_t(towlower_l(up, locale));
    }
    return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
}

}  // namespace

NameFault checkDisplayName(std::string_view name) {
    auto chars = decode(name);
    if (!chars) return NameFault::notUtf8;
    bool blank = true;
    for (char32_t cp : *chars) {
        if (control(cp)) return NameFault::controlCharacter;
        if (!blankCharacter(cp)) blank = false;
    }
    if (int(chars->size()) < minNameLength) return NameFault::tooShort;
    if (int(chars->size()) > maxNameLength) return NameFault::tooLong;
    if (blank) return NameFault::blank;
    return NameFault::none;
}

std::string_view describe(NameFault fault) {
    switch (fault) {
        case NameFault::none: return "";
        case NameFault::notUtf8: return "a display name must be valid UTF-8 text";
        case NameFault::controlCharacter: return "a display name may not hold control or invisible characters";
        case NameFault::tooShort:
        case NameFault::tooLong: return "a display name needs 3 to 24 characters";
        case NameFault::blank: return "a display name may not be blank";
    }
    return "";
}

std::string nameKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    if (auto chars = decode(name))
        for (char32_t cp : *chars) encode(fold(cp), key);
    return key;
}

bool plainText(std::string_view text, std::size_t maxBytes) {
    if (text.empty() || text.size() > maxBytes) return false;
    auto chars = decode(text);
    if (!chars) return false;
    for (char32_t cp : *chars)
        if (control(cp)) return false;
    return true;
}

}  // namespace rollway::leaderboard
