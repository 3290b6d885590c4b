#pragma once
// Where the leaderboard lives: accounts found by the device's custom identifier, their
// unique display names, each account's best "Leaderboard" value, and the session tickets a
// server hands out (kept only as hashes). One interface, two stores: SQLite (one machine,
// and the game's embedded backend) and PostgreSQL (several rollway-server processes on one
// database). The rules of names and positions sit above it, in Leaderboard.
//
// Contract for every store:
// - Any thread may call at any time, many at once.
// - A write returns only after it is committed: a process killed right after it returns
//   loses nothing it wrote.
// - Uniqueness of name keys and the best-of rule hold under concurrent calls from any
//   number of processes on one store (the database enforces them, not the caller).
// - Failure of the store itself (the disk, the database, the network to it) throws
//   StoreError; bad input never reaches a store.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rollway::leaderboard {

using AccountId = std::int64_t;

struct Account {
    AccountId id = 0;
    std::optional<std::string> displayName;   // none until the player registers one
};

// One row of the board. `position` counts from 0 (the best).
struct Entry {
    std::int64_t position = 0;
    std::optional<std::string> displayName;
    std::int32_t value = 0;
    std::string environment;   // the road of the run that set it; empty when not told
};

// What comes with a post: the run's road, and the week it counts in (none: all time only).
struct Record {
    std::string environment;
    std::optional<std::int64_t> week;
};

using RunId = std::int64_t;

// A run the game said it started; a run posts once.
struct Run {
    AccountId account = 0;
    std::int64_t startedAtMs = 0;
    std::string environment;
    bool posted = false;
};

// The value an account keeps after a post, and whether the post raised it.
struct Best {
    std::int32_t value = 0;
    bool improved = false;
};

struct Session {
    AccountId account = 0;
    std::int64_t expiresAtMs = 0;   // Unix time in milliseconds
};

// The caller's position (none before a first post) and the rows around it.
struct AroundMe {
    std::optional<std::int64_t> position;
    std::vector<Entry> entries;
};

enum class Claim { claimed, taken };

struct NamedAccount {
    AccountId id = 0;
    std::string displayName;
};

// A name key and the account that holds it.
struct NameKey {
    AccountId account = 0;
    std::string key;
};

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LeaderboardStore {
public:
    virtual ~LeaderboardStore() = default;

    // The account of `customId`; when there is none, a new one without a display name if
    // `create` is set (two first logins of one device at once make one account).
    virtual std::optional<Account> account(const std::string& customId, bool create) = 0;

    // The display name, as registered, of the account whose name key is `key`.
    virtual std::optional<std::string> displayNameByKey(const std::string& key) = 0;
    // The account whose name key is `key`.
    virtual std::optional<AccountId> accountByKey(const std::string& key) = 0;

    // Gives `account` the name `name` (key `key`) unless another account holds that key;
    // of two claims of one key at the same moment exactly one is `claimed`.
    virtual Claim claimDisplayName(AccountId account, const std::string& name, const std::string& key) = 0;

    // Every account with a display name, oldest first.
    virtual std::vector<NamedAccount> namedAccounts() = 0;

    // The rules the stored name keys were made by (nameKeyRules); empty before any.
    virtual std::string nameKeyRules() = 0;

    // In one transaction: gives each account in `keys` its key, takes the key from every
    // other account (its display name stays) and remembers `rules`.
    virtual void replaceNameKeys(const std::vector<NameKey>& keys, const std::string& rules) = 0;

    // Keeps `value` as the account's best when it is higher than the best kept. An equal
    // value changes nothing, so the account keeps the place it reached first. With a week,
    // the same for the account's best of that week (in the same transaction); weeks before
    // the one before it are forgotten.
    virtual Best recordBest(AccountId account, std::int32_t value, const Record& record = {}) = 0;

    // The board of one week, as top and position are for all time.
    virtual std::vector<Entry> weekTop(std::int64_t week, std::int64_t start, int count) = 0;
    virtual std::optional<std::int64_t> weekPosition(std::int64_t week, AccountId account) = 0;

    // A run started now; forgets the account's runs of more than a day ago.
    virtual RunId startRun(AccountId account, std::int64_t nowMs, const std::string& environment) = 0;
    virtual std::optional<Run> run(RunId id) = 0;
    // Marks the run posted: true for the one call that found it open.
    virtual bool closeRun(RunId id) = 0;

    // The board from `start` (0 = the best), at most `count` rows: higher values first,
    // equal values in the order they were reached.
    virtual std::vector<Entry> top(std::int64_t start, int count) = 0;

    // The account's position on the board; none before its first post.
    virtual std::optional<std::int64_t> position(AccountId account) = 0;

    // The account's position and `count` rows around it: as many above as below where the
    // board allows, shifted to stay within it at the top and the bottom. By position and
    // top unless a store answers it in one step.
    virtual AroundMe around(AccountId account, int count);

    // Remembers a ticket's hash for `account` until `expiresAtMs`. Also forgets that
    // account's ended sessions and keeps at most a few live ones (the newest).
    virtual void addSession(const std::string& ticketHash, AccountId account, std::int64_t expiresAtMs) = 0;
    virtual std::optional<Session> session(const std::string& ticketHash) = 0;

    // Returns when the store answers; throws StoreError when it does not (health checks).
    virtual void ping() = 0;
};

// Live sessions an account keeps: a new login beyond this drops the oldest.
inline constexpr int sessionsPerAccount = 8;

}  // namespace rollway::leaderboard
