#include "leaderboard/Leaderboard.h"

#include <algorithm>
#include <map>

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

RenameResult Leaderboard::rename(AccountId account, std::string_view given) {
    NameFault fault = checkDisplayName(given);
    if (fault != NameFault::none) return {Rename::invalid, fault, {}};
    std::string name = normalizeName(given);
    Claim claim = store_.claimDisplayName(account, name, nameKey(name));
    if (claim == Claim::taken) return {Rename::taken, NameFault::none, {}};
    return {Rename::renamed, NameFault::none, name};
}

std::vector<NameClash> Leaderboard::rekeyNames() {
    std::string rules(nameKeyRules());
    if (store_.nameKeyRules() == rules) return {};
    std::vector<NameKey> keys;
    std::map<std::string, NameClash> clashes;
    std::map<std::string, std::string> holders;   // key -> the oldest name holding it
    for (auto& named : store_.namedAccounts()) {
        std::string key = nameKey(named.displayName);
        auto [held, first] = holders.try_emplace(key, named.displayName);
        if (first) {
            keys.push_back(NameKey{named.id, key});
            continue;
        }
        auto& clash = clashes[key];
        clash.key = key;
        clash.holder = held->second;
        clash.others.push_back(named.displayName);
    }
    store_.replaceNameKeys(keys, rules);
    std::vector<NameClash> out;
    for (auto& [key, clash] : clashes) out.push_back(std::move(clash));
    return out;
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
    std::int64_t start = std::max<std::int64_t>(0, *result.position - (count - 1) / 2);
    result.entries = store_.top(start, count);
    // Near the bottom there are fewer rows below: take the missing ones from above.
    if (int(result.entries.size()) < count && start > 0) {
        start = std::max<std::int64_t>(0, start - (count - std::int64_t(result.entries.size())));
        result.entries = store_.top(start, count);
    }
    return result;
}

}  // namespace rollway::leaderboard
