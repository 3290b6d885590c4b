#pragma once
// The leaderboard on PostgreSQL, for more players than one machine serves: any number of
// rollway-server processes share one database and see the same accounts, names and scores.
// Every statement is prepared and parameterised; each write is its own transaction,
// committed before the call returns. The database's unique indexes keep display names
// unique across all the processes, and the best-of rule is one atomic upsert.
//
// A fixed pool of connections serves the calls (a call waits for a free one); a connection
// that broke is reset and the call tried once more (every call is safe to repeat).

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <functional>

#include "leaderboard/LeaderboardStore.h"
#include "leaderboard/RankIndex.h"

namespace rollway::server {

class PgStore final : public leaderboard::LeaderboardStore {
public:
    // Connects with `url` (a libpq connection string or postgresql:// URL) and creates the
    // schema when the database has none. Throws StoreError with PostgreSQL's reason when it
    // cannot connect, or when the database holds another schema.
    PgStore(const std::string& url, int connections);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    // Database and host, for the start-up line (never the password).
    std::string describe() const;

    std::optional<leaderboard::Account> account(const std::string& customId, bool create) override;
    std::optional<std::string> displayNameByKey(const std::string& key) override;
    std::optional<leaderboard::AccountId> accountByKey(const std::string& key) override;
    leaderboard::Claim claimDisplayName(leaderboard::AccountId account, const std::string& name,
                                        const std::string& key) override;
    std::vector<leaderboard::NamedAccount> namedAccounts() override;
    std::string nameKeyRules() override;
    void replaceNameKeys(const std::vector<leaderboard::NameKey>& keys, const std::string& rules) override;
    leaderboard::Best recordBest(leaderboard::AccountId account, std::int32_t value,
                                 const leaderboard::Record& record = {}) override;
    std::vector<leaderboard::Entry> weekTop(std::int64_t week, std::int64_t start, int count) override;
    std::optional<std::int64_t> weekPosition(std::int64_t week, leaderboard::AccountId account) override;
    leaderboard::RunId startRun(leaderboard::AccountId account, std::int64_t nowMs, const std::string& environment) override;
    std::optional<leaderboard::Run> run(leaderboard::RunId id) override;
    bool closeRun(leaderboard::RunId id) override;
    std::vector<leaderboard::Entry> top(std::int64_t start, int count) override;
    std::optional<std::int64_t> position(leaderboard::AccountId account) override;
    void addSession(const std::string& ticketHash, leaderboard::AccountId account, std::int64_t expiresAtMs) override;
    std::optional<leaderboard::Session> session(const std::string& ticketHash) override;
    void ping() override;

    // For a rank index beside the database (RedisBoard). A post, and the account's best
    // with when it was reached when the post raised it.
    leaderboard::Best recordBest(leaderboard::AccountId account, std::int32_t value, const leaderboard::Record& record,
                                 std::optional<leaderboard::Ranked>& raised);
    // Every best on the board, in batches, in no order.
    void eachBest(const std::function<void(const std::vector<leaderboard::Ranked>&)>& batch);
    // The display names of `accounts` (none for an account without one) and the road of
    // each one's best, in their order.
    std::vector<std::pair<std::optional<std::string>, std::string>> displayNames(
        const std::vector<leaderboard::AccountId>& accounts);

    class Connection;   // one libpq connection with its prepared statements
    class Result;

private:
    // Runs `use` on a pooled connection; a broken connection is reset and `use` run again.
    template <class Use> auto with(Use&& use);

    std::string url_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace rollway::server
