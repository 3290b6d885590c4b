#pragma once
// The rules for a display name on the leaderboard, shared by every backend. A name is
// first put in Unicode's composed form (NFC), then must be 3 to 24 characters of valid
// UTF-8, with no control, invisible or tag character, not blank, not only combining marks,
// and not a mix of scripts that ICU's spoof checker finds suspicious (Latin with Cyrillic).
// Two names that look the same are the same name: nameKey is the spoof checker's skeleton
// of the case-folded name, so "Rolly", "ROLLY", "Rоlly" (a Cyrillic o) and "𝐑𝐨𝐥𝐥𝐲" share
// one key. Pure functions, any thread.

#include <string>
#include <string_view>

namespace rollway::leaderboard {

inline constexpr int minNameLength = 3;    // in characters (code points) after NFC, not bytes
inline constexpr int maxNameLength = 24;

// Why a name is refused; `none` for a name that may be registered.
enum class NameFault {
    none,
    notUtf8,
    controlCharacter,
    tooShort,
    tooLong,
    blank,
    invisibleCharacter,   // default-ignorable code points and tags: they render as nothing
    marksOnly,            // combining marks with no letter to sit on
    mixedScripts,         // scripts mixed the way look-alike names mix them
};

// The name as it is registered and shown: NFC. Text that is not UTF-8 comes back as given.
std::string normalizeName(std::string_view name);

NameFault checkDisplayName(std::string_view name);

// A sentence for the player ("a display name needs 3 to 24 characters"), empty for none.
std::string_view describe(NameFault fault);

// The name as the uniqueness index sees it (see above; runs of white space count as one
// space and none at the ends). Only for a name that checkDisplayName accepts.
std::string nameKey(std::string_view name);

// The rules nameKey follows, kept beside the keys in a store: keys made under other rules
// are made again (Leaderboard::rekeyNames).
std::string_view nameKeyRules();

// Whether `text` is valid UTF-8 without control characters and at most `maxBytes` long
// (the device's custom identifier).
bool plainText(std::string_view text, std::size_t maxBytes);

}  // namespace rollway::leaderboard
