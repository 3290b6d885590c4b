/*
 * Applies the board's rules and leaves storage to a LeaderboardStore: names are checked and keyed
 * before a claim or lookup, and the clock supplies the week for posts and weekly reads. A run goes
 * through startRun, then postRun, which holds the value against the time since the start, closes
 * the run, records the best and opens a follow-on run. Reads around an account find its position
 * first, then fetch a window of rows.
 */
#include "leaderboard/Leaderboard.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace rollway::leaderboard {

namespace {

constexpr std::int64_t weekMs = 7 * 86'400'000LL;
constexpr std::int64_t firstMondayMs = 4 * 86'400'000LL;   // 1970-01-01 was a Thursday

std::int64_t systemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t weekOf(std::int64_t unixMs) {
    std::int64_t since = unixMs - firstMondayMs;
    // Division truncates toward zero, so times before the first Monday are rounded down by hand:
    // unixMs 0 is four days early and gives week -1, not 0.
    return since >= 0 ? since / weekMs : -((-since + weekMs - 1) / weekMs);
}

// The store is held by reference and must outlive this object.
Leaderboard::Leaderboard(LeaderboardStore& store, Clock clock)
    : store_(store), clock_(clock ? std::move(clock) : Clock(systemNowMs)) {}

bool Leaderboard::validCustomId(std::string_view customId) { return plainText(customId, maxCustomIdBytes); }

std::optional<Account> Leaderboard::login(std::string_view customId, bool create) {
    if (!validCustomId(customId)) return std::nullopt;
    return store_.account(std::string(customId), create);
}

std::optional<AccountId> Leaderboard::accountNamed(std::string_view name) {
    if (checkDisplayName(name) != NameFault::none) return std::nullopt;
    return store_.accountByKey(nameKey(name));
}

std::optional<std::string> Leaderboard::find(std::string_view name) {
    // nameKey is only for names that pass the check, so a refused name is answered as unregistered
    // without asking the store.
    if (checkDisplayName(name) != NameFault::none) return std::nullopt;
    return store_.displayNameByKey(nameKey(name));
}

RenameResult Leaderboard::rename(AccountId account, std::string_view given) {
    NameFault fault = checkDisplayName(given);
    if (fault != NameFault::none) return {Rename::invalid, fault, {}};
    std::string name = normalizeName(given);
    // The claim itself settles whether the key is free; a lookup beforehand could be overtaken by
    // another process.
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
        // Accounts come oldest first, so the first to insert a key holds it. If "Rolly" precedes
        // "ROLLY", the later one joins `others` and is left out of `keys`, which makes the store
        // take its key away.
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

Best Leaderboard::post(AccountId account, std::int32_t value, const std::string& environment) {
    return store_.recordBest(account, value, Record{environment, weekOf(clock_())});
}

RunId Leaderboard::startRun(AccountId account, const std::string& environment) {
    return store_.startRun(account, clock_(), environment);
}

RunPostResult Leaderboard::postRun(AccountId account, RunId runId, std::int32_t value) {
    RunPostResult result;
    auto run = store_.run(runId);
    if (!run || run->account != account) {
        result.outcome = RunPost::unknownRun;
        return result;
    }
    std::int64_t now = clock_();
    // A clock set back counts as no time passed. After 10 seconds the ceiling is (10000 + 2000) *
    // 4000 / 1000 = 48000 at the default rate; multiplying first keeps fractions of a second.
    std::int64_t elapsedMs = std::max<std::int64_t>(0, now - run->startedAtMs) + runGraceMs;
    result.ceiling = elapsedMs * pointsPerSecond_ / 1000;
    if (run->posted) {
        result.outcome = RunPost::alreadyPosted;
        return result;
    }
    if (value > result.ceiling) {
        result.outcome = RunPost::implausible;
        return result;
    }
    // Two posts of one run may both have read it as open; closing it before recording lets just
    // one of them through.
    if (!store_.closeRun(runId)) {
        result.outcome = RunPost::alreadyPosted;
        return result;
    }
    result.best = store_.recordBest(account, value, Record{run->environment, weekOf(now)});
    result.next = store_.startRun(account, run->startedAtMs, run->environment);
    return result;
}

std::optional<std::int64_t> Leaderboard::weekFor(Period period) {
    if (period == Period::allTime) return std::nullopt;
    std::int64_t week = weekOf(clock_());
    return period == Period::week ? week : week - 1;
}

std::optional<std::int64_t> Leaderboard::position(AccountId account, Period period) {
    if (auto week = weekFor(period)) return store_.weekPosition(*week, account);
    return store_.position(account);
}

std::vector<Entry> Leaderboard::top(std::int64_t start, int count, Period period) {
    start = std::max<std::int64_t>(start, 0);
    // Clamped here because the store takes `start` and `count` as given.
    count = std::clamp(count, 1, maxRows);
    if (auto week = weekFor(period)) return store_.weekTop(*week, start, count);
    return store_.top(start, count);
}

namespace {

// The window of `count` rows around `position`, read through `rows(start, count)`.
template <class Rows> std::vector<Entry> window(std::int64_t position, int count, Rows&& rows) {
    // Position 10 with count 5 starts at 8 and reads 8 to 12. An even count puts the extra row
    // below.
    std::int64_t start = std::max<std::int64_t>(0, position - (count - 1) / 2);
    std::vector<Entry> entries = rows(start, count);
    // Near the bottom there are fewer rows below: take the missing ones from above.
    if (int(entries.size()) < count && start > 0) {
        // On a board of 12 rows, position 11 with count 5 first reads 9 to 11; two are missing, so
        // the start moves to 7. A board shorter than `count` is returned whole.
        start = std::max<std::int64_t>(0, start - (count - std::int64_t(entries.size())));
        entries = rows(start, count);
    }
    return entries;
}

}  // namespace

AroundMe LeaderboardStore::around(AccountId account, int count) {
    AroundMe result;
    result.position = position(account);
    if (result.position)
        result.entries = window(*result.position, count, [&](std::int64_t start, int n) { return top(start, n); });
    return result;
}

AroundMe Leaderboard::around(AccountId account, int count, Period period) {
    count = std::clamp(count, 1, maxRows);
    // The all-time read goes to the store's own `around`, which a store may override to answer in
    // one step.
    if (period == Period::allTime) return store_.around(account, count);
    AroundMe result;
    result.position = position(account, period);
    if (result.position)
        result.entries = window(*result.position, count, [&](std::int64_t start, int n) { return top(start, n, period); });
    return result;
}

}  // namespace rollway::leaderboard
