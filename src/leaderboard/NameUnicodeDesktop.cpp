#include "leaderboard/NameUnicode.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <stdexcept>

#include "leaderboard/DisplayName.h"

namespace rollway::leaderboard {
namespace {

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

}  // namespace

// Default-ignorable code points render as nothing (soft hyphen, variation selectors, the
// combining grapheme joiner, tags); the Hangul fillers among them are caught as blank.
bool showsAsNothing(char32_t cp) {
    return u_hasBinaryProperty(UChar32(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

bool combiningMark(char32_t cp) { return (U_GET_GC_MASK(UChar32(cp)) & U_GC_M_MASK) != 0; }

std::string normalizeName(std::string_view name) {
    if (!decodeUtf8(name)) return std::string(name);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), std::int32_t(name.size())));
    icu::UnicodeString nfc = composed().normalize(text, status);
    if (U_FAILURE(status)) return std::string(name);
    std::string out;
    nfc.toUTF8String(out);
    return out;
}

std::string_view nameKeyRules() { return "nfkc-cf-skeleton-" U_ICU_VERSION; }

bool suspiciousScripts(std::string_view nfc) {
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

}  // namespace rollway::leaderboard
