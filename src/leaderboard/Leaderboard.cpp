/*
 * Checks names and identifiers before handing them on, so a refused one does not reach the store.
 * Row counts and start positions are clamped into range, not refused. The class keeps no state
 * beyond the store reference; around() makes up to three separate store calls, so posts between
 * them can shift the rows.
 */
#include "leaderboard/Leaderboard.h"

#include <algorithm>

namespace rollway::leaderboard {

bool Leaderboard::validCustomId(std::string_view customId) { return plainText(customId, maxCustomIdBytes); }

std::optional<Account> Leaderboard::login(std::string_view customId, bool create) {
    if (!validCustomId(customId)) return std::nullopt;
    return store_.account(std::string(customId), create);
}

std::optional<std::string> Leaderboard::find(std::string_view name) {
    if (checkDisplayName(name) != NameFault::none) return std::nullopt;
    return store_.displayNameByKey(nameKey(name));
}

RenameResult Leaderboard::rename(AccountId account, std::string_view name) {
    NameFault fault = checkDisplayName(name);
    if (fault != NameFault::none) return {Rename::invalid, fault};
    Claim claim = store_.claimDisplayName(account, std::string(name), nameKey(name));
    return {claim == Claim::claimed ? Rename::renamed : Rename::taken, NameFault::none};
}

Best Leaderboard::post(AccountId account, std::int32_t value) { return store_.recordBest(account, value); }

std::vector<Entry> Leaderboard::top(std::int64_t start, int count) {
    return store_.top(std::max<std::int64_t>(start, 0), std::clamp(count, 1, maxRows));
}

AroundMe Leaderboard::around(AccountId account, int count) {
    count = std::clamp(count, 1, maxRows);
    AroundMe result;
    result.position = store_.position(account);
    if (!result.position) return result;
    // Position 20 with count 10 gives start 16: four rows above and five below. Position 1 gives
    // -3, held to 0.
    std::int64_t start = std::max<std::int64_t>(0, *result.position - (count - 1) / 2);
    result.entries = store_.top(start, count);
    // Near the bottom there are fewer rows below: take the missing ones from above.
    if (int(result.entries.size()) < count && start > 0) {
        // On a board of 22 rows that read returned 6, so start moves from 16 to 12 and rows 12 to
        // 21 fill the count.
        start = std::max<std::int64_t>(0, start - (count - std::int64_t(result.entries.size())));
        result.entries = store_.top(start, count);
    }
    return result;
}

}  // namespace rollway::leaderboard
