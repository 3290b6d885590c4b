#pragma once
// The rules for a display name on the leaderboard, shared by every backend: 3 to 24
// characters of valid UTF-8, no control or invisible formatting character, not blank; two
// names that differ only in case are the same name (nameKey). Pure functions, any thread.

#include <string>
#include <string_view>

namespace rollway::leaderboard {

inline constexpr int minNameLength = 3;    // in characters (code points), not bytes
inline constexpr int maxNameLength = 24;

// Why a name is refused; `none` for a name that may be registered.
enum class NameFault { none, notUtf8, controlCharacter, tooShort, tooLong, blank };

NameFault checkDisplayName(std::string_view name);

// A sentence for the player ("a display name needs 3 to 24 characters"), empty for none.
std::string_view describe(NameFault fault);

// The name as the uniqueness index sees it: every character folded to one case, so that
// "Rolly", "ROLLY" and "rolly" share a key. Only for a name that checkDisplayName accepts.
std::string nameKey(std::string_view name);

// Whether `text` is valid UTF-8 without control characters and at most `maxBytes` long
// (the device's custom identifier).
bool plainText(std::string_view text, std::size_t maxBytes);

}  // namespace rollway::leaderboard
