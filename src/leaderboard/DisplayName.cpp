#include "leaderboard/DisplayName.h"

#include <optional>
#include <stdexcept>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <locale.h>
#include <wctype.h>
#else
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#endif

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

#ifndef __EMSCRIPTEN__
// Default-ignorable code points render as nothing (soft hyphen, variation selectors, the
// combining grapheme joiner, tags); the Hangul fillers among them are caught as blank.
bool invisible(char32_t cp) {
    return u_hasBinaryProperty(UChar32(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

bool mark(char32_t cp) { return (U_GET_GC_MASK(UChar32(cp)) & U_GC_M_MASK) != 0; }

const icu::Normalizer2& composed() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU has no NFC data: ") + u_errorName(status));
    return *nfc;
}

// One checker for every thread: ICU's checks and skeletons are safe to call at once once
// it is configured. Moderately restrictive: one script, or Latin with one script that does
// not imitate it (Han, Hangul, Japanese), but not Latin with Cyrillic or Greek.
struct SpoofChecker {
    USpoofChecker* checker = nullptr;
    SpoofChecker() {
        UErrorCode status = U_ZERO_ERROR;
        checker = uspoof_open(&status);
        uspoof_setChecks(checker, USPOOF_RESTRICTION_LEVEL, &status);
        uspoof_setRestrictionLevel(checker, USPOOF_MODERATELY_RESTRICTIVE);
        if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU's spoof checker: ") + u_errorName(status));
    }
    ~SpoofChecker() { uspoof_close(checker); }
};

const USpoofChecker* spoofChecker() {
    static const SpoofChecker one;
    return one.checker;
}

// NFKC with the case folded: fullwidth and mathematical letters become plain ones, which
// the skeleton alone leaves apart once their case is folded.
icu::UnicodeString folded(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_SUCCESS(status)) {
        icu::UnicodeString out = fold->normalize(text, status);
        if (U_SUCCESS(status)) return out;
    }
    icu::UnicodeString out(text);
    out.foldCase(U_FOLD_CASE_DEFAULT);
    return out;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// A page's embedded board holds one player, and its build has no ICU: names are only
// checked for what a row cannot show, and keyed by case.
namespace {
char32_t fold(char32_t cp) {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    if (locale) return char32_t(towlower_l(towupper_l(wint_t(cp), locale), locale));
    return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
}
bool invisible(char32_t cp) { return cp == 0xAD || cp == 0x34F || (cp >= 0xFE00 && cp <= 0xFE0F) || cp >= 0xE0000; }
bool mark(char32_t) { return false; }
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

std::string normalizeName(std::string_view name) { return std::string(name); }
std::string_view nameKeyRules() { return "case"; }
static bool suspiciousScripts(std::string_view) { return false; }

std::string nameKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    if (auto chars = decode(name))
        for (char32_t cp : *chars) encode(fold(cp), key);
    return key;
}
#else
std::string normalizeName(std::string_view name) {
    if (!decode(name)) return std::string(name);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), std::int32_t(name.size())));
    icu::UnicodeString nfc = composed().normalize(text, status);
    if (U_FAILURE(status)) return std::string(name);
    std::string out;
    nfc.toUTF8String(out);
    return out;
}

std::string_view nameKeyRules() { return "nfkc-cf-skeleton-" U_ICU_VERSION; }

static bool suspiciousScripts(std::string_view nfc) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t found = uspoof_checkUTF8(spoofChecker(), nfc.data(), std::int32_t(nfc.size()), nullptr, &status);
    return U_SUCCESS(status) && (found & USPOOF_RESTRICTION_LEVEL) != 0;
}

std::string nameKey(std::string_view name) {
    std::string nfc = normalizeName(name);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(nfc.data(), std::int32_t(nfc.size())));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(spoofChecker(), 0, folded(text), skeleton, &status);
    if (U_FAILURE(status)) skeleton = folded(text);
    // The skeleton may bring capitals back (a zero is an O): fold once more.
    icu::UnicodeString key = folded(skeleton);
    std::string out;
    bool space = false;
    for (int32_t i = 0; i < key.length();) {
        UChar32 cp = key.char32At(i);
        i += U16_LENGTH(cp);
        if (u_isUWhiteSpace(cp)) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        icu::UnicodeString(cp).toUTF8String(out);
    }
    return out;
}
#endif

NameFault checkDisplayName(std::string_view given) {
    if (!decode(given)) return NameFault::notUtf8;
    std::string name = normalizeName(given);
    auto chars = decode(name);
    if (!chars) return NameFault::notUtf8;
    bool blank = true;
    bool marks = true;
    bool hidden = false;
    for (char32_t cp : *chars) {
        if (control(cp)) return NameFault::controlCharacter;
        if (!blankCharacter(cp)) blank = false;
        if (!mark(cp)) marks = false;
        if (invisible(cp) && !blankCharacter(cp)) hidden = true;
    }
    if (int(chars->size()) < minNameLength) return NameFault::tooShort;
    if (int(chars->size()) > maxNameLength) return NameFault::tooLong;
    if (blank) return NameFault::blank;
    if (hidden) return NameFault::invisibleCharacter;
    if (marks) return NameFault::marksOnly;
    if (suspiciousScripts(name)) return NameFault::mixedScripts;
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
        case NameFault::invisibleCharacter: return "a display name may not hold characters that show as nothing";
        case NameFault::marksOnly: return "a display name needs a letter, not only accents or marks";
        case NameFault::mixedScripts: return "a display name may not mix alphabets that look alike, such as Latin and Cyrillic";
    }
    return "";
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
