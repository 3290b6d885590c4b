// The display-name rules every backend shares: which names may be registered, why the
// others are refused, and when two names are the same name.

#include <gtest/gtest.h>

#include "leaderboard/DisplayName.h"
#include "leaderboard/Leaderboard.h"

namespace rollway::leaderboard {
namespace {

// Checks the name rules through three functions and one static check, none of which needs a store.
// checkDisplayName gives the fault of a raw name, normalizeName gives its composed form, and
// nameKey gives the value by which two names count as the same. Leaderboard::validCustomId covers
// login identifiers, which have limits of their own. Most cases sit in tables walked by a loop,
// with a trace naming the row that failed; this helper builds the strings that sit on a length
// limit.
std::string times(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// The limits are 3 and 24 characters, counted after composing: 24 pairs of e and U+0301 are 48
// code points but compose to 24 letters and pass, while two letters that take four bytes are still
// too short. The rows also fix which fault is reported: an empty name is tooShort, but three
// spaces are blank.
TEST(DisplayName, TheRulesAcceptAndRefuseAsAPlayerWouldExpect) {
    struct Case {
        const char* what;
        // A std::string and not a char pointer, so the NUL row can carry its length of 4; a
        // pointer would end at "ab" and test a two-letter name. Some literals are split in two
        // because a hex escape takes in every hex digit after it: "\x80c" would be read as one
        // escape.
        std::string name;
        NameFault fault;
    } cases[] = {
        {"three letters", "Rol", NameFault::none},
        {"twenty-four letters", times("a", 24), NameFault::none},
        {"inner spaces", "Tyre Rider 7", NameFault::none},
        {"accents count as characters, not bytes", "Zoë", NameFault::none},
        {"24 two-byte letters", times("é", 24), NameFault::none},
        {"emoji", "🛞🛞🛞", NameFault::none},
        {"SQL metacharacters are only text", "'; DROP TABLE x;--", NameFault::none},
        {"markup is only text", "<b>x</b>", NameFault::none},
        {"empty", "", NameFault::tooShort},
        {"two letters", "ab", NameFault::tooShort},
        {"two letters of four bytes", "ëë", NameFault::tooShort},
        {"twenty-five letters", times("a", 25), NameFault::tooLong},
        {"25 two-byte letters", times("é", 25), NameFault::tooLong},
        {"spaces only", "   ", NameFault::blank},
        {"no-break and ideographic spaces", "\u00a0\u3000 ", NameFault::blank},
        {"Hangul fillers", "\u3164\u3164\u3164", NameFault::blank},
        {"a tab", "a\tbc", NameFault::controlCharacter},
        {"a newline", "abc\n", NameFault::controlCharacter},
        {"a NUL byte", std::string("ab\0c", 4), NameFault::controlCharacter},
        {"DEL", "abc\x7f", NameFault::controlCharacter},
        {"a C1 control", "ab\u0085c", NameFault::controlCharacter},
        {"a zero-width space", "ab\u200bc", NameFault::controlCharacter},
        {"a right-to-left override", "\u202eabc", NameFault::controlCharacter},
        {"a byte-order mark", "\ufeffabc", NameFault::controlCharacter},
        {"bytes that are not UTF-8", "\xff\xfe\xfd", NameFault::notUtf8},
        {"a stray continuation byte", "ab\x80" "c", NameFault::notUtf8},
        {"an overlong slash", "\xc0\xaf" "abc", NameFault::notUtf8},
        {"an encoded surrogate", "\xed\xa0\x80" "abc", NameFault::notUtf8},
        {"past U+10FFFF", "\xf4\x90\x80\x80" "abc", NameFault::notUtf8},
        {"a sequence cut short", "abc\xe2\x82", NameFault::notUtf8},
        {"Japanese", "ローラー", NameFault::none},
        {"Cyrillic alone", "Ролли", NameFault::none},
        {"Greek alone", "Ρόλλυ", NameFault::none},
        {"Latin with Han", "Rolly龍", NameFault::none},
        {"Arabic", "رولي", NameFault::none},
        {"an accent written as a combining mark", "Jose\u0301", NameFault::none},
        {"a soft hyphen", "Rolly\u00ad", NameFault::invisibleCharacter},
        {"a variation selector", "Rolly\ufe0f", NameFault::invisibleCharacter},
        {"a combining grapheme joiner", "Rol\u034fly", NameFault::invisibleCharacter},
        {"invisible tag characters", "Rolly\U000E0041\U000E0042", NameFault::invisibleCharacter},
        {"combining marks only", "\u0301\u0302\u0303", NameFault::marksOnly},
        {"an enclosing mark only, thrice", "\u20dd\u20dd\u20dd", NameFault::marksOnly},
        {"Latin with a Cyrillic o", "R\u043elly", NameFault::mixedScripts},
        {"Latin with a Greek o", "R\u03bflly", NameFault::mixedScripts},
        {"five marks on one letter are three to 24 characters", "e\u0301\u0302\u0303\u0304", NameFault::none},
        {"length counts after composing: 24 letters written as 48", times("e\u0301", 24), NameFault::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkDisplayName(c.name), c.fault);
        // Ties the text to the fault both ways: each fault in the table must have a description,
        // and an accepted name must have none.
        EXPECT_EQ(describe(c.fault).empty(), c.fault == NameFault::none);
    }
}

TEST(DisplayName, ANameIsKeptComposed) {
    // The letter e and U+0301 become the single U+00E9. The next line starts from a composed name,
    // which must come back unchanged.
    EXPECT_EQ(normalizeName("Jose\u0301"), "Jos\u00e9");
    EXPECT_EQ(normalizeName("Zo\u00eb"), "Zo\u00eb");
    EXPECT_EQ(normalizeName("\xff\xfe"), "\xff\xfe") << "text that is not UTF-8 is left for the check to refuse";
}

// Names that render the same as "Rolly" (or as each other) share its key.
TEST(DisplayName, NamesThatLookTheSameShareOneKey) {
    // Each pair differs in its bytes but not, or hardly, to the eye. The last two rows go further
    // than spacing and letter forms: the digits 1 and 0 share a key with l and o.
    struct Case {
        const char* what;
        const char* a;
        const char* b;
    } cases[] = {
        {"a trailing no-break space", "Rolly", "Rolly\u00a0"},
        {"a leading space", "Rolly", " Rolly"},
        {"two spaces inside", "Tyre Rider", "Tyre  Rider"},
        {"a Cyrillic o", "Rolly", "R\u043elly"},
        {"fullwidth letters", "Rolly", "\uff32\uff4f\uff4c\uff4c\uff59"},
        {"mathematical bold", "Rolly", "\U0001d411\U0001d428\U0001d425\U0001d425\U0001d432"},
        {"a combining acute", "Jos\u00e9", "Jose\u0301"},
        {"a one for an l", "Rolly", "Ro1ly"},
        {"a zero for an o", "Rolly", "R0lly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Keys are compared only with each other, never with a literal, so the form of a key may
        // change as long as these pairs still meet.
        EXPECT_EQ(nameKey(c.a), nameKey(c.b));
    }
}

// The rows marked false guard against folding too much: an inner space, an added digit and an
// accent must each keep two names apart. Sigma needs its own rows because one capital has two
// small forms, and both must reach the same key as ΟΔΟΣ.
TEST(DisplayName, NamesThatDifferOnlyInCaseShareOneKey) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Rolly", "ROLLY", true},
        {"rolly", "rOLLy", true},
        {"Ärger", "äRGER", true},
        {"ΟΔΟΣ", "οδος", true},          // capital sigma and final sigma
        {"ΟΔΟΣ", "οδοσ", true},
        {"\u212aat", "Kat", true},       // the Kelvin sign is a capital K
        {"Straße", "STRAßE", true},
        {"Rolly", "Rolly2", false},
        {"Rolly", "Rolly ", true},       // a trailing space shows as nothing
        {"Tyre Rider", "TyreRider", false},
        {"Zoë", "Zoe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // Compares the two results as booleans, so one loop serves the pairs that must match and
        // those that must not.
        EXPECT_EQ(nameKey(c.a) == nameKey(c.b), c.same);
    }
}

// The limit is tried on both sides, 128 and 129 bytes. A single character is enough here, unlike
// in a display name, but an empty identifier, a newline and bytes that are not UTF-8 are refused.
TEST(DisplayName, ACustomIdIsPlainTextOfAtMost128Bytes) {
    struct Case {
        std::string id;
        bool valid;
    } cases[] = {
        {"5f0c7a36-2f7e-4c53-9a50-6e7a1f0b9c11", true},
        {"x", true},
        {times("a", 128), true},
        {"", false},
        {times("a", 129), false},
        {"dev\nice", false},
        {"\xff\xfe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Leaderboard::validCustomId(c.id), c.valid);
    }
}

}  // namespace
}  // namespace rollway::leaderboard
