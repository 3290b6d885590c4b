/*
 * Decides whether text may serve as a display name or a device identifier, by decoding it strictly
 * from UTF-8 and testing its code points. checkDisplayName composes the name first, gathers a few
 * flags in one pass, then reports the first fault in a fixed order, which describe turns into a
 * sentence for the player. plainText shares the decoder and the control-character test but not the
 * other name rules. No state is kept between calls.
 */
#include "leaderboard/DisplayName.h"

#include "leaderboard/NameUnicode.h"

namespace rollway::leaderboard {

std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char lead = byte(i);
        int extra;
        char32_t cp;
        char32_t least;
        // The lead byte's high bits give the number of continuation bytes, and `least` is the
        // smallest code point that needs that length. E2 82 AC starts as 2, becomes 0x82, then
        // 0x20AC. A stray continuation byte matches no branch and is refused.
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
        // Overlong forms are refused, so a character has one spelling: C0 AF decodes to 0x2F,
        // below the 0x80 a two-byte form needs.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

namespace {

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

}  // namespace

NameFault checkDisplayName(std::string_view given) {
    if (!decodeUtf8(given)) return NameFault::notUtf8;
    std::string name = normalizeName(given);
    auto chars = decodeUtf8(name);
    if (!chars) return NameFault::notUtf8;
    // `blank` and `marks` hold until one character of another sort clears them; `hidden` needs
    // just one to set it.
    bool blank = true;
    bool marks = true;
    bool hidden = false;
    for (char32_t cp : *chars) {
        if (control(cp)) return NameFault::controlCharacter;
        if (!blankCharacter(cp)) blank = false;
        if (!combiningMark(cp)) marks = false;
        if (showsAsNothing(cp) && !blankCharacter(cp)) hidden = true;
    }
    // Length comes before blankness, so an empty name, with `blank` still true, is reported as too
    // short. An e followed by U+0301 has been composed by now and counts once.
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
        // The sentence spells out minNameLength and maxNameLength, so it must change with them.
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
    // The limit is in bytes and is tested before decoding, so text that is too long costs no
    // allocation.
    if (text.empty() || text.size() > maxBytes) return false;
    auto chars = decodeUtf8(text);
    if (!chars) return false;
    for (char32_t cp : *chars)
        if (control(cp)) return false;
    return true;
}

}  // namespace rollway::leaderboard
