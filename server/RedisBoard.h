#pragma once
// The board's ranks for several nodes on one PostgreSQL: a Redis sorted set that every
// node shares, so that a position or a page costs log N instead of a count of the rows
// above. PostgreSQL stays the source of truth; Redis only holds an index of it.
//
// A post commits to PostgreSQL first, then the node puts the new best into Redis (a script
// that keeps the higher of two bests, like ZADD GT), then answers. Reads of positions and
// pages go to Redis while it is known to be whole; otherwise to PostgreSQL (exact, slower):
// - at start, and after Redis was away or came back empty, the node copies every best
//   from PostgreSQL into Redis (keeping the higher of each pair, so posts made meanwhile
//   stay) and marks the index whole only when the copy finished in the same Redis;
// - a read that finds the index not marked whole (Redis restarted empty) is answered from
//   PostgreSQL, and the node starts the copy;
// - while Redis does not answer, posts are still committed and acknowledged, reads come
//   from PostgreSQL, and the node tries Redis again every second.
// Everything else is PostgreSQL's (PgStore).

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PgStore.h"

struct redisContext;

namespace rollway::server {

struct RedisAddress {
    std::string host;
    int port = 6379;
    int db = 0;
    std::string password;   // from the environment, never the URL
};

// redis://HOST[:PORT][/DB]; none for anything else.
std::optional<RedisAddress> parseRedisUrl(const std::string& url);

class RedisBoard final : public leaderboard::LeaderboardStore {
public:
    // Ranks `store`'s board in Redis at `address`; copies the board there before it returns
    // (when Redis answers; otherwise it serves from PostgreSQL and keeps trying).
    RedisBoard(PgStore& store, const RedisAddress& address);
    ~RedisBoard() override;
    RedisBoard(const RedisBoard&) = delete;
    RedisBoard& operator=(const RedisBoard&) = delete;

    std::optional<leaderboard::Account> account(const std::string& customId, bool create) override {
        return store_.account(customId, create);
    }
    std::optional<std::string> displayNameByKey(const std::string& key) override { return store_.displayNameByKey(key); }
    std::optional<leaderboard::AccountId> accountByKey(const std::string& key) override { return store_.accountByKey(key); }
    leaderboard::Claim claimDisplayName(leaderboard::AccountId account, const std::string& name,
                                        const std::string& key) override {
        return store_.claimDisplayName(account, name, key);
    }
    std::vector<leaderboard::NamedAccount> namedAccounts() override { return store_.namedAccounts(); }
    std::string nameKeyRules() override { return store_.nameKeyRules(); }
    void replaceNameKeys(const std::vector<leaderboard::NameKey>& keys, const std::string& rules) override {
        store_.replaceNameKeys(keys, rules);
    }
    void addSession(const std::string& ticketHash, leaderboard::AccountId account, std::int64_t expiresAtMs) override {
        store_.addSession(ticketHash, account, expiresAtMs);
    }
    std::optional<leaderboard::Session> session(const std::string& ticketHash) override {
        return store_.session(ticketHash);
    }
    void ping() override { store_.ping(); }

    std::vector<leaderboard::Entry> weekTop(std::int64_t week, std::int64_t start, int count) override {
        return store_.weekTop(week, start, count);
    }
    std::optional<std::int64_t> weekPosition(std::int64_t week, leaderboard::AccountId account) override {
        return store_.weekPosition(week, account);
    }
    leaderboard::RunId startRun(leaderboard::AccountId account, std::int64_t nowMs, const std::string& environment) override {
        return store_.startRun(account, nowMs, environment);
    }
    std::optional<leaderboard::Run> run(leaderboard::RunId id) override { return store_.run(id); }
    bool closeRun(leaderboard::RunId id) override { return store_.closeRun(id); }

    leaderboard::Best recordBest(leaderboard::AccountId account, std::int32_t value,
                                 const leaderboard::Record& record = {}) override;
    std::vector<leaderboard::Entry> top(std::int64_t start, int count) override;
    std::optional<std::int64_t> position(leaderboard::AccountId account) override;
    leaderboard::AroundMe around(leaderboard::AccountId account, int count) override;

    // Whether reads are served by Redis now (for tests and the start-up line).
    bool ranking() const { return whole_; }
    // Blocks until reads are served by Redis, at most `ms`; false when they are not.
    bool waitRanking(int ms);

    class Reply;

private:
    // One command on a pooled connection; none when Redis did not answer (the index is
    // then taken as not whole, and the keeper tries again).
    template <class Use> auto command(Use&& use) -> std::optional<decltype(use(std::declval<redisContext*>()))>;
    redisContext* connect();
    bool copyBoard();
    void keep();
    void lost();
    // Rows of the board from Redis as entries from `start`, names read from PostgreSQL.
    std::vector<leaderboard::Entry> named(std::int64_t start, const std::vector<leaderboard::Ranked>& page);

    PgStore& store_;
    RedisAddress address_;
    std::mutex poolMutex_;
    std::vector<redisContext*> idle_;

    std::atomic<bool> whole_{false};
    std::atomic<std::int64_t> awayUntil_{0};   // steady clock: no new connection tried before
    std::mutex keeperMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread keeper_;
};

}  // namespace rollway::server
