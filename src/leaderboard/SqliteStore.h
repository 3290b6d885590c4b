#pragma once
// The leaderboard in one SQLite file, for one machine: rollway-server's default store and
// the game's embedded backend. WAL mode with full syncs, so a committed write survives the
// process being killed at any moment (and the machine losing power).
//
// Reads run on a pool of read-only connections, in parallel with the writer. Writes are
// queued to one writer thread, which commits every write waiting at that moment in one
// transaction (each in its own savepoint, so one failing write fails alone) and then
// answers them all: many players posting at once share one disk sync. Every call blocks
// until its answer; any thread. Where there are no threads (a page) each write commits on
// the spot instead (Writes::onTheSpot).
//
// Positions and pages of the board come from an order-statistic index in memory (loaded
// when the store opens, changed by each post right after its commit and before its
// answer), so reading rank N costs log N, not N. Stores of one file in one process share
// one index; the file is this process's alone: another process writing it would not be
// seen in the index.

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "leaderboard/LeaderboardStore.h"
#include "leaderboard/RankIndex.h"

namespace rollway::leaderboard {

class SqliteStore final : public LeaderboardStore {
public:
    // How a write reaches the file: queued to the writer thread, where writes waiting at
    // once share one transaction; or each its own transaction, committed by the caller on
    // the spot (a program with one thread and one player: a page).
    enum class Writes { onAThread, onTheSpot };

    // Opens the store at `file`, creating it (and its schema) when absent. Throws
    // StoreError naming the file and the fault when the file is not a database, holds
    // something other than a leaderboard, or cannot be opened for writing.
    explicit SqliteStore(const std::filesystem::path& file, Writes writes = Writes::onAThread);
    ~SqliteStore() override;   // answers the writes already queued, then closes
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<Account> account(const std::string& customId, bool create) override;
    std::optional<std::string> displayNameByKey(const std::string& key) override;
    std::optional<AccountId> accountByKey(const std::string& key) override;
    Claim claimDisplayName(AccountId account, const std::string& name, const std::string& key) override;
    std::vector<NamedAccount> namedAccounts() override;
    std::string nameKeyRules() override;
    void replaceNameKeys(const std::vector<NameKey>& keys, const std::string& rules) override;
    Best recordBest(AccountId account, std::int32_t value, const Record& record = {}) override;
    std::vector<Entry> weekTop(std::int64_t week, std::int64_t start, int count) override;
    std::optional<std::int64_t> weekPosition(std::int64_t week, AccountId account) override;
    RunId startRun(AccountId account, std::int64_t nowMs, const std::string& environment) override;
    std::optional<Run> run(RunId id) override;
    bool closeRun(RunId id) override;
    std::vector<Entry> top(std::int64_t start, int count) override;
    std::optional<std::int64_t> position(AccountId account) override;
    void addSession(const std::string& ticketHash, AccountId account, std::int64_t expiresAtMs) override;
    std::optional<Session> session(const std::string& ticketHash) override;
    void ping() override;

    class Connection;   // one SQLite handle and its prepared statements

private:
    struct Write;

    // Runs `work` in the writer's next transaction and returns once that is committed;
    // rethrows what `work` threw, or StoreError when the commit failed.
    // `committed` runs after the commit, on the writer, before the answer.
    void write(std::function<void(Connection&)> work, std::function<void()> committed = {});
    void writerLoop();
    void upgradeSchema();   // the tables and columns added since the first schema
    // `change` in one transaction of the writer: all of it, or nothing.
    void changeSchema(const std::function<void()>& change);
    void commit(std::vector<Write*>& batch);

    // A read-only connection for the length of one read.
    std::unique_ptr<Connection> borrow();
    void giveBack(std::unique_ptr<Connection> connection);
    template <class Read> auto read(Read&& read);

    std::filesystem::path file_;
    std::unique_ptr<Connection> writer_;

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Connection>> readers_;

    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::vector<Write*> queue_;
    bool stopping_ = false;
    std::thread writerThread_;

    std::shared_ptr<RankIndex> ranks_;
};

}  // namespace rollway::leaderboard
