#pragma once
// The display-name rules' pieces that read Unicode's tables, the platform's own: ICU's on a
// desktop and the server (NameUnicodeDesktop.cpp); on a page, whose build has no ICU and
// whose embedded board holds one player, a few ranges and the C library's case tables
// (web/NameUnicodePage.cpp). Each side also defines normalizeName, nameKey and nameKeyRules
// (DisplayName.h). Pure functions, any thread.

#include <optional>
#include <string_view>
#include <vector>

namespace rollway::leaderboard {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no cut sequence;
// nullopt for text that is not (DisplayName.cpp).
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text);

// A code point that renders as nothing: default-ignorable ones (soft hyphen, variation
// selectors, the combining grapheme joiner) and tags.
bool showsAsNothing(char32_t cp);

// A combining mark, with no letter of its own.
bool combiningMark(char32_t cp);

// Whether a name (in NFC) mixes scripts the way look-alike names mix them (Latin with Cyrillic).
bool suspiciousScripts(std::string_view nfc);

}  // namespace rollway::leaderboard
