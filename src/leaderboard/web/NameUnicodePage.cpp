/*
 * Turns a player's name into the key it is compared by: nameKey decodes the UTF-8, folds each
 * character's case and encodes it again. The other answers are fixed or nearly so: names pass
 * unnormalized, and no script or mark is judged.
 */
#include "leaderboard/NameUnicode.h"

#include <locale.h>
#include <wctype.h>

#include "leaderboard/DisplayName.h"

// A page's embedded board holds one player, and its build has no ICU: names are only
// checked for what a row cannot show, and keyed by case.
namespace rollway::leaderboard {
namespace {
// Upper case first, then lower, so that letters with two small forms meet: both sigmas rise to one
// capital and come down as the same one. Without the locale only A to Z fold.
char32_t fold(char32_t cp) {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    if (locale) return char32_t(towlower_l(towupper_l(wint_t(cp), locale), locale));
    return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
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
}  // namespace

bool showsAsNothing(char32_t cp) { return cp == 0xAD || cp == 0x34F || (cp >= 0xFE00 && cp <= 0xFE0F) || cp >= 0xE0000; }
bool combiningMark(char32_t) { return false; }

std::string normalizeName(std::string_view name) { return std::string(name); }
std::string_view nameKeyRules() { return "case"; }
bool suspiciousScripts(std::string_view) { return false; }

// Bytes that do not decode give an empty key, not an error.
std::string nameKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    if (auto chars = decodeUtf8(name))
        for (char32_t cp : *chars) encode(fold(cp), key);
    return key;
}

}  // namespace rollway::leaderboard
