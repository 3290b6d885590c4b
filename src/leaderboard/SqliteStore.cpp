/*
 * Keeps accounts, names, sessions, runs and scores in one SQLite file, with the all-time order
 * mirrored in a RankIndex. Changes pass through write(), which hands a job to the single writer
 * connection; the writer thread commits the jobs that have gathered as one transaction, then runs
 * their callbacks and wakes the callers. Reads borrow a connection from a pool and give it back.
 * All-time positions come from the index, which recordBest updates only after its commit, while
 * weekly ones are counted in SQL. The constructor must recognise or create the schema before it
 * fills the index and starts the thread.
 */
#include "leaderboard/SqliteStore.h"

#include <chrono>
#include <future>
#include <map>
#include <unordered_map>

#include <sqlite3.h>

namespace rollway::leaderboard {
namespace {

// The constructor refuses a file with any other number; upgradeSchema adds its column and tables
// without changing it.
constexpr int schemaVersion = 1;
constexpr int busyWaitMs = 5000;

constexpr const char* schemaSql =
    "CREATE TABLE rollway_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE accounts ("
    " id INTEGER PRIMARY KEY,"
    " custom_id TEXT NOT NULL UNIQUE,"
    " display_name TEXT,"
    " name_key TEXT UNIQUE,"
    " created_at INTEGER NOT NULL);"
    "CREATE TABLE sessions ("
    " ticket_hash TEXT PRIMARY KEY,"
    " account_id INTEGER NOT NULL REFERENCES accounts(id),"
    " expires_at INTEGER NOT NULL);"
    "CREATE INDEX sessions_account ON sessions(account_id, expires_at);"
    "CREATE TABLE scores ("
    " account_id INTEGER PRIMARY KEY REFERENCES accounts(id),"
    " value INTEGER NOT NULL,"
    " seq INTEGER NOT NULL);"
    "CREATE INDEX scores_order ON scores(value DESC, seq);"
    "CREATE INDEX scores_seq ON scores(seq);";

// Added after the first schema: made when absent, on every open.
constexpr const char* laterTablesSql =
    "CREATE TABLE IF NOT EXISTS runs ("
    " id INTEGER PRIMARY KEY,"
    " account_id INTEGER NOT NULL REFERENCES accounts(id),"
    " started_at INTEGER NOT NULL,"
    " environment TEXT NOT NULL,"
    " posted INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS runs_account ON runs(account_id, started_at);"
    "CREATE TABLE IF NOT EXISTS week_scores ("
    " week INTEGER NOT NULL,"
    " account_id INTEGER NOT NULL REFERENCES accounts(id),"
    " value INTEGER NOT NULL,"
    " seq INTEGER NOT NULL,"
    " environment TEXT NOT NULL,"
    " PRIMARY KEY (week, account_id));"
    "CREATE INDEX IF NOT EXISTS week_scores_order ON week_scores(week, value DESC, seq);";

constexpr const char* findAccountSql = "SELECT id, display_name FROM accounts WHERE custom_id = ?1";
constexpr const char* createAccountSql =
    "INSERT INTO accounts(custom_id, created_at) VALUES(?1, ?2) ON CONFLICT(custom_id) DO NOTHING";
constexpr const char* findNameSql = "SELECT display_name FROM accounts WHERE name_key = ?1";
constexpr const char* claimNameSql = "UPDATE accounts SET display_name = ?2, name_key = ?3 WHERE id = ?1";
// The sequence number orders equal values by when they were reached.
constexpr const char* recordBestSql =
    "INSERT INTO scores(account_id, value, seq, environment)"
    " VALUES(?1, ?2, (SELECT COALESCE(MAX(seq), 0) + 1 FROM scores), ?3)"
    " ON CONFLICT(account_id) DO UPDATE SET value = excluded.value, seq = excluded.seq, environment = excluded.environment"
    " WHERE excluded.value > scores.value";
// Sequence numbers start again at 1 in each week, since they only have to order equal values
// within that week.
constexpr const char* recordWeekSql =
    "INSERT INTO week_scores(week, account_id, value, seq, environment)"
    " VALUES(?1, ?2, ?3, (SELECT COALESCE(MAX(seq), 0) + 1 FROM week_scores WHERE week = ?1), ?4)"
    " ON CONFLICT(week, account_id) DO UPDATE SET value = excluded.value, seq = excluded.seq,"
    " environment = excluded.environment WHERE excluded.value > week_scores.value";
// Keeps the given week and the one before: for week 10, rows of week 8 and older go.
constexpr const char* forgetWeeksSql = "DELETE FROM week_scores WHERE week < ?1 - 1";
constexpr const char* weekTopSql =
    "SELECT a.display_name, w.value, w.environment FROM week_scores w JOIN accounts a ON a.id = w.account_id"
    " WHERE w.week = ?1 ORDER BY w.value DESC, w.seq LIMIT ?3 OFFSET ?2";
// Yields no row for an account without a score that week, and 0 for the one at the top.
constexpr const char* weekPositionSql =
    "SELECT (SELECT COUNT(*) FROM week_scores WHERE week = w.week AND (value > w.value OR (value = w.value AND seq < w.seq)))"
    " FROM week_scores w WHERE w.week = ?1 AND w.account_id = ?2";
constexpr const char* startRunSql = "INSERT INTO runs(account_id, started_at, environment) VALUES(?1, ?2, ?3)";
constexpr const char* forgetRunsSql = "DELETE FROM runs WHERE account_id = ?1 AND started_at < ?2";
constexpr const char* findRunSql = "SELECT account_id, started_at, environment, posted FROM runs WHERE id = ?1";
// The posted = 0 condition lets one call alone change the row; closeRun reads the outcome from the
// change count.
constexpr const char* closeRunSql = "UPDATE runs SET posted = 1 WHERE id = ?1 AND posted = 0";
constexpr std::int64_t runsKeptMs = 86'400'000;
constexpr const char* readBestSql = "SELECT value, seq FROM scores WHERE account_id = ?1";
constexpr const char* allBestsSql = "SELECT value, seq, account_id FROM scores";
constexpr const char* nameOfSql =
    "SELECT a.display_name, s.environment FROM accounts a JOIN scores s ON s.account_id = a.id WHERE a.id = ?1";
// Drops the account's expired sessions, and of the rest all but the ?3 that expire last.
constexpr const char* purgeSessionsSql =
    "DELETE FROM sessions WHERE account_id = ?1 AND (expires_at <= ?2 OR ticket_hash NOT IN"
    " (SELECT ticket_hash FROM sessions WHERE account_id = ?1 ORDER BY expires_at DESC LIMIT ?3))";
constexpr const char* addSessionSql = "INSERT INTO sessions(ticket_hash, account_id, expires_at) VALUES(?1, ?2, ?3)";
constexpr const char* findSessionSql = "SELECT account_id, expires_at FROM sessions WHERE ticket_hash = ?1";

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

class SqliteStore::Connection {
public:
    // `file` is kept by reference and must outlive the connection. SQLITE_OPEN_NOMUTEX leaves out
    // SQLite's own locking, so one thread at a time may use a connection: the pool and the single
    // writer see to that.
    Connection(const std::filesystem::path& file, bool writer) : file_(file) {
        try {
            int rc = sqlite3_open_v2(file.c_str(), &db_,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) fail("cannot be opened");
            sqlite3_busy_timeout(db_, busyWaitMs);
            // claimDisplayName tells a taken name by SQLITE_CONSTRAINT_UNIQUE; without extended
            // codes a step would report plain SQLITE_CONSTRAINT.
            sqlite3_extended_result_codes(db_, 1);
            if (writer) {
                // The write-ahead log comes once the file is known to be a leaderboard
                // (keepLog): another program's database is left exactly as it was.
                exec("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
                // The log is folded into the file every 1000 pages and cut back to 4 MB after,
                // so that it never fills a disk by itself.
                exec("PRAGMA wal_autocheckpoint = 1000; PRAGMA journal_size_limit = 4194304");
            } else {
                // One reader per busy worker: each keeps a small page cache.
                exec("PRAGMA query_only = ON; PRAGMA cache_size = -1024");
            }
        } catch (...) {
            // The destructor does not run for a constructor that throws, and SQLite may hand out a
            // handle even when opening fails.
            close();
            throw;
        }
    }
    ~Connection() { close(); }

    void keepLog() {
        Query mode(*this, "PRAGMA journal_mode = WAL");
        if (!mode.step() || mode.text(0).value_or("") != "wal") fail("cannot keep a write-ahead log");
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
    }

    // Reads the connection's latest error, so call it before anything else runs on the connection.
    // A null handle means SQLite could not allocate one.
    [[noreturn]] void fail(const std::string& doing) {
        throw StoreError("leaderboard store " + file_.string() + ": " + doing + ": " +
                         (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    }

    // One SQL statement, prepared once per connection; reset when the query ends.
    class Query {
    public:
        // Two live queries with the same SQL on one connection would share one statement and
        // disturb each other; let the first end before making the second.
        Query(Connection& c, const char* sql) : c_(c), st_(c.statement(sql)) {}
        ~Query() {
            // A select left at its first row would hold its read transaction open; the reset ends
            // it. Clearing the bindings keeps old values out of the next use.
            sqlite3_reset(st_);
            sqlite3_clear_bindings(st_);
        }
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;

        Query& bind(int i, std::int64_t v) {
            sqlite3_bind_int64(st_, i, v);
            return *this;
        }
        Query& bind(int i, const std::string& v) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so `v` may be gone by the time of the
            // step.
            sqlite3_bind_text(st_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        // True for a row, false at the end; throws for an error.
        bool step() {
            int rc = stepCode();
            if (rc == SQLITE_ROW) return true;
            if (rc == SQLITE_DONE) return false;
            c_.fail(sqlite3_sql(st_));
        }
        int stepCode() { return sqlite3_step(st_); }
        std::int64_t integer(int col) { return sqlite3_column_int64(st_, col); }
        // Keeps NULL (nullopt) apart from an empty string. The length is asked for after the text,
        // as SQLite wants it, and lets text with a zero byte through whole.
        std::optional<std::string> text(int col) {
            if (sqlite3_column_type(st_, col) == SQLITE_NULL) return std::nullopt;
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
            return std::string(p, std::size_t(sqlite3_column_bytes(st_, col)));
        }

    private:
        Connection& c_;
        sqlite3_stmt* st_;
    };

    // Counts the rows of the latest finished INSERT, UPDATE or DELETE, so read it before the next
    // one. An upsert stopped by its WHERE counts 0.
    int changes() { return sqlite3_changes(db_); }
    std::int64_t lastInsert() { return sqlite3_last_insert_rowid(db_); }

private:
    void close() {
        // Statements go first: sqlite3_close_v2 keeps a connection alive for as long as one of
        // them is left.
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        statements_.clear();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    sqlite3_stmt* statement(const char* sql) {
        // The lookup compares pointers, not text, so `sql` must be a literal or another string
        // that lives as long as the connection. A temporary's address could come back with
        // different text and find the wrong statement.
        auto found = statements_.find(sql);
        if (found != statements_.end()) return found->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) fail(sql);
        statements_.emplace(sql, st);
        return st;
    }

    const std::filesystem::path& file_;
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;   // keyed by the SQL text's address
};

using Query = SqliteStore::Connection::Query;

namespace {

// The index of a file, shared by its stores in this process; `load` fills a new one.
std::shared_ptr<RankIndex> sharedIndex(const std::filesystem::path& file, const std::function<void(RankIndex&)>& load) {
    // Held while `load` runs, so a second store opening the same file waits for a filled index.
    // The weak pointers let an index go with its last store; the next opening loads it afresh.
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<RankIndex>> open;
    std::error_code ec;
    // Different spellings of one path lead to the same key; if the path cannot be resolved, it is
    // used as given.
    auto canonical = std::filesystem::weakly_canonical(file, ec);
    std::string key = ec ? file.string() : canonical.string();
    std::lock_guard lock(mutex);
    if (auto index = open[key].lock()) return index;
    auto index = std::make_shared<RankIndex>();
    load(*index);
    open[key] = index;
    return index;
}

}  // namespace

// One caller's job. It lives on that caller's stack and the queue holds only its address, which
// stays valid because write() waits for `answer`.
struct SqliteStore::Write {
    std::function<void(Connection&)> work;
    std::function<void()> committed;
    std::promise<void> answer;
};

SqliteStore::SqliteStore(const std::filesystem::path& file, Writes writes) : file_(file) {
    writer_ = std::make_unique<Connection>(file_, true);
    std::int64_t tables = 0;
    {
        // The first read of the file: one that is not a database fails here.
        Query count(*writer_, "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table'");
        if (count.step()) tables = count.integer(0);
    }
    if (tables == 0) {
        writer_->keepLog();
        changeSchema([&] {
            writer_->exec(schemaSql);
            // Written in the same transaction as the tables, so a crash cannot leave tables
            // without their version.
            writer_->exec(("INSERT INTO rollway_meta VALUES('schema', '" + std::to_string(schemaVersion) + "')").c_str());
        });
    } else {
        std::optional<std::string> version;
        // A missing table throws and is swallowed here, leaving `version` empty. An empty optional
        // equals no string, so a missing table, a missing row and a different number are all
        // refused below, before anything has been written.
        try {
            Query meta(*writer_, "SELECT value FROM rollway_meta WHERE key = 'schema'");
            if (meta.step()) version = meta.text(0);
        } catch (const StoreError&) {
        }
        if (version != std::to_string(schemaVersion))
            throw StoreError("leaderboard store " + file_.string() + ": holds other data, not a leaderboard (schema " +
                             version.value_or("missing") + ", expected " + std::to_string(schemaVersion) + ")");
        writer_->keepLog();
    }
    // Runs for a new file too: schemaSql makes `scores` without the environment column that
    // recordBestSql needs.
    upgradeSchema();
    // The loader runs only if no other store in this process has the file open; otherwise the
    // index is already filled.
    ranks_ = sharedIndex(file_, [&](RankIndex& index) {
        Query all(*writer_, allBestsSql);
        while (all.step()) index.place(Ranked{std::int32_t(all.integer(0)), all.integer(1), all.integer(2)}, nullptr);
    });
    // Started last: until here the constructor uses writer_ on its own thread, and a connection
    // takes one thread at a time.
    if (writes == Writes::onAThread) writerThread_ = std::thread([this] { writerLoop(); });
}

void SqliteStore::upgradeSchema() {
    bool hasEnvironment = false;
    {
        Query columns(*writer_, "SELECT COUNT(*) FROM pragma_table_info('scores') WHERE name = 'environment'");
        hasEnvironment = columns.step() && columns.integer(0) > 0;
    }
    changeSchema([&] {
        // ADD COLUMN has no IF NOT EXISTS, hence the look at the columns first. NOT NULL needs the
        // default, which the rows already there take.
        if (!hasEnvironment) writer_->exec("ALTER TABLE scores ADD COLUMN environment TEXT NOT NULL DEFAULT ''");
        writer_->exec(laterTablesSql);
    });
}

void SqliteStore::changeSchema(const std::function<void()>& change) {
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // halfway through the change.
    writer_->exec("BEGIN IMMEDIATE");
    try {
        change();
        writer_->exec("COMMIT");
    } catch (...) {
        // A failing rollback is swallowed so that the caller gets the error that caused it.
        try {
            writer_->exec("ROLLBACK");
        } catch (const StoreError&) {
        }
        throw;
    }
}

// Jobs already queued are still committed, as writerLoop returns only once the queue is empty. The
// flag is set under the mutex so that the thread cannot miss it between its check and its wait.
SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    if (writerThread_.joinable()) writerThread_.join();
}

// Returns once the job is committed and its callback has run, or throws what went wrong. The wait
// lets `work` capture the caller's locals by reference. Calling write() from inside a job would
// leave the writer thread waiting for itself.
void SqliteStore::write(std::function<void(Connection&)> work, std::function<void()> committed) {
    Write job{std::move(work), std::move(committed), {}};
    auto answered = job.answer.get_future();
    // This path takes no lock, so writes in this mode must come one at a time.
    if (!writerThread_.joinable()) {   // Writes::onTheSpot: its own transaction, here
        std::vector<Write*> alone{&job};
        commit(alone);
        answered.get();
        return;
    }
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_) throw StoreError("leaderboard store " + file_.string() + ": closing");
        queue_.push_back(&job);
    }
    queued_.notify_one();
    answered.get();
}

void SqliteStore::writerLoop() {
    std::vector<Write*> batch;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [&] { return !queue_.empty() || stopping_; });
            if (queue_.empty()) return;
            // Takes the whole queue and leaves the cleared batch in its place. Jobs that arrive
            // during a commit gather for the next: three of them share one transaction and its one
            // wait for the disk.
            batch.swap(queue_);
        }
        commit(batch);
        batch.clear();
    }
}

// Answers each job in the batch exactly once, whatever fails; an unanswered one would leave its
// caller waiting.
void SqliteStore::commit(std::vector<Write*>& batch) {
    std::vector<std::exception_ptr> errors(batch.size());
    try {
        writer_->exec("BEGIN IMMEDIATE");
    } catch (...) {
        for (Write* w : batch) w->answer.set_exception(std::current_exception());
        return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        try {
            // A savepoint per job confines a failure: if the second of three throws, the first and
            // third are still committed.
            writer_->exec("SAVEPOINT one_write");
            batch[i]->work(*writer_);
            writer_->exec("RELEASE one_write");
        } catch (...) {
            errors[i] = std::current_exception();
            try {
                // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE then removes
                // it.
                writer_->exec("ROLLBACK TO one_write");
                writer_->exec("RELEASE one_write");
            } catch (...) {
                // The transaction is gone; the commit below fails the rest.
            }
        }
    }
    try {
        writer_->exec("COMMIT");
    } catch (...) {
        auto failed = std::current_exception();
        try {
            writer_->exec("ROLLBACK");
        } catch (...) {
        }
        // Jobs that had already failed keep their own error; the others take the commit's.
        for (auto& e : errors)
            if (!e) e = failed;
    }
    // Callbacks follow the order of the work. If one account improves twice in a batch, the second
    // callback takes away the best that the first one placed.
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (!errors[i] && batch[i]->committed) {
            try {
                batch[i]->committed();
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
        // The answer comes last: once it is set, the caller may return and destroy the Write, so
        // batch[i] must not be touched again.
        if (errors[i]) batch[i]->answer.set_exception(errors[i]);
        else batch[i]->answer.set_value();
    }
}

// The pool starts empty and grows to the largest number of reads that ran at once. A new
// connection is opened outside the lock, so that it does not hold up other readers.
std::unique_ptr<SqliteStore::Connection> SqliteStore::borrow() {
    {
        std::lock_guard lock(readersMutex_);
        if (!readers_.empty()) {
            auto c = std::move(readers_.back());
            readers_.pop_back();
            return c;
        }
    }
    return std::make_unique<Connection>(file_, false);
}

void SqliteStore::giveBack(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(readersMutex_);
    readers_.push_back(std::move(connection));
}

template <class Read> auto SqliteStore::read(Read&& read) {
    // `back` is declared after `c` and so destroyed before it, returning the connection even when
    // the read throws. The queries inside `read` have ended by then, so the next borrower finds
    // its statements reset.
    auto c = borrow();
    struct GiveBack {
        SqliteStore& store;
        std::unique_ptr<Connection>& c;
        ~GiveBack() { store.giveBack(std::move(c)); }
    } back{*this, c};
    return read(*c);
}

std::optional<Account> SqliteStore::account(const std::string& customId, bool create) {
    auto find = [&](Connection& c) -> std::optional<Account> {
        Query q(c, findAccountSql);
        q.bind(1, customId);
        if (!q.step()) return std::nullopt;
        return Account{q.integer(0), q.text(1)};
    };
    // Looks on a reader first, so an account that exists costs no write.
    auto found = read(find);
    if (found || !create) return found;
    write([&](Connection& c) {
        // If two callers create the same id, the second insert does nothing, and the find in the
        // same job gives both the one row.
        Query(c, createAccountSql).bind(1, customId).bind(2, nowMs()).step();
        found = find(c);
    });
    if (!found) throw StoreError("leaderboard store " + file_.string() + ": a new account was not kept");
    return found;
}

std::optional<std::string> SqliteStore::displayNameByKey(const std::string& key) {
    return read([&](Connection& c) -> std::optional<std::string> {
        Query q(c, findNameSql);
        q.bind(1, key);
        if (!q.step()) return std::nullopt;
        return q.text(0);
    });
}

std::optional<AccountId> SqliteStore::accountByKey(const std::string& key) {
    return read([&](Connection& c) -> std::optional<AccountId> {
        Query q(c, "SELECT id FROM accounts WHERE name_key = ?1");
        q.bind(1, key);
        if (!q.step()) return std::nullopt;
        return q.integer(0);
    });
}

Claim SqliteStore::claimDisplayName(AccountId account, const std::string& name, const std::string& key) {
    Claim claim = Claim::claimed;
    write([&](Connection& c) {
        Query q(c, claimNameSql);
        q.bind(1, account).bind(2, name).bind(3, key);
        int rc = q.stepCode();
        // The failed update changes nothing and no exception leaves the job, so a taken name is an
        // answer and not an error. An account may claim its own key again, since a row does not
        // conflict with itself.
        if (rc == SQLITE_CONSTRAINT_UNIQUE) claim = Claim::taken;
        else if (rc != SQLITE_DONE) c.fail("claiming a display name");
        else if (c.changes() == 0) c.fail("no account " + std::to_string(account));
    });
    return claim;
}

std::vector<NamedAccount> SqliteStore::namedAccounts() {
    return read([&](Connection& c) {
        std::vector<NamedAccount> out;
        Query q(c, "SELECT id, display_name FROM accounts WHERE display_name IS NOT NULL ORDER BY id");
        while (q.step()) out.push_back(NamedAccount{q.integer(0), q.text(1).value_or("")});
        return out;
    });
}

std::string SqliteStore::nameKeyRules() {
    return read([&](Connection& c) {
        Query q(c, "SELECT value FROM rollway_meta WHERE key = 'name_keys'");
        // Empty when no rules have been recorded yet.
        return q.step() ? q.text(0).value_or("") : std::string();
    });
}

void SqliteStore::replaceNameKeys(const std::vector<NameKey>& keys, const std::string& rules) {
    write([&](Connection& c) {
        // Clearing comes first because each update is checked against the unique keys at once: if
        // accounts 1 and 2 swap "a" and "b", the first update would hit the other's old key. NULLs
        // do not conflict. A duplicate in `keys` throws and undoes the whole job, the old keys and
        // rules staying as they were.
        c.exec("UPDATE accounts SET name_key = NULL");
        for (const auto& k : keys) Query(c, "UPDATE accounts SET name_key = ?2 WHERE id = ?1").bind(1, k.account).bind(2, k.key).step();
        Query(c, "INSERT INTO rollway_meta VALUES('name_keys', ?1) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
            .bind(1, rules)
            .step();
    });
}

namespace {

// On the writer inside a job this sees the job's own uncommitted change, which recordBest relies
// on for `after`.
std::optional<Ranked> bestOf(SqliteStore::Connection& c, AccountId account) {
    Query q(c, readBestSql);
    q.bind(1, account);
    if (!q.step()) return std::nullopt;
    return Ranked{std::int32_t(q.integer(0)), q.integer(1), account};
}

}  // namespace

Best SqliteStore::recordBest(AccountId account, std::int32_t value, const Record& record) {
    Best best;
    std::optional<Ranked> before;
    std::optional<Ranked> after;
    write(
        [&](Connection& c) {
            // The week is recorded whether or not the all-time best improves, as a week's best may
            // be lower.
            if (record.week) {
                Query(c, recordWeekSql).bind(1, *record.week).bind(2, account).bind(3, value).bind(4, record.environment).step();
                Query(c, forgetWeeksSql).bind(1, *record.week).step();
            }
            // Read before the upsert: the index finds the entry to take away by its old value and
            // seq, which the upsert overwrites.
            before = bestOf(c, account);
            Query(c, recordBestSql).bind(1, account).bind(2, value).bind(3, record.environment).step();
            // With 500 stored, a 400 or another 500 changes no row, so `improved` stays false and
            // 500 is returned; a 600 replaces it under a new seq.
            best.improved = c.changes() > 0;
            after = bestOf(c, account);
            if (!after) c.fail("no score kept for account " + std::to_string(account));
            best.value = after->value;
        },
        [&] {
            if (best.improved) ranks_->place(*after, before ? &*before : nullptr);
        });
    return best;
}

// Order and values come from the index, names and environments from the database, one lookup per
// row. Fewer rows than `count` come back near the end of the board.
std::vector<Entry> SqliteStore::top(std::int64_t start, int count) {
    auto ranked = ranks_->range(start, count);
    return read([&](Connection& c) {
        std::vector<Entry> rows;
        rows.reserve(ranked.size());
        for (const auto& r : ranked) {
            Query q(c, nameOfSql);
            q.bind(1, r.account);
            bool found = q.step();
            // Positions are zero-based and counted before the push: from start 10 the rows get 10,
            // 11 and so on. A best whose row is not found still takes its place, without a name.
            rows.push_back(Entry{start + std::int64_t(rows.size()), found ? q.text(0) : std::nullopt, r.value,
                                 found ? q.text(1).value_or("") : ""});
        }
        return rows;
    });
}

// Counts who stands above the best just read. If a better one lands in between, the answer is
// still the place the earlier best would hold. No score gives nullopt.
std::optional<std::int64_t> SqliteStore::position(AccountId account) {
    auto best = read([&](Connection& c) { return bestOf(c, account); });
    if (!best) return std::nullopt;
    return ranks_->positionOf(best->value, best->seq);
}

std::vector<Entry> SqliteStore::weekTop(std::int64_t week, std::int64_t start, int count) {
    return read([&](Connection& c) {
        std::vector<Entry> rows;
        Query q(c, weekTopSql);
        q.bind(1, week).bind(2, start).bind(3, std::int64_t(count));
        while (q.step())
            rows.push_back(Entry{start + std::int64_t(rows.size()), q.text(0), std::int32_t(q.integer(1)),
                                 q.text(2).value_or("")});
        return rows;
    });
}

std::optional<std::int64_t> SqliteStore::weekPosition(std::int64_t week, AccountId account) {
    return read([&](Connection& c) -> std::optional<std::int64_t> {
        Query q(c, weekPositionSql);
        q.bind(1, week).bind(2, account);
        if (!q.step()) return std::nullopt;
        return q.integer(0);
    });
}

RunId SqliteStore::startRun(AccountId account, std::int64_t nowMs, const std::string& environment) {
    RunId id = 0;
    write([&](Connection& c) {
        // Starting a run clears that account's runs older than 24 hours, measured from the
        // caller's `nowMs`, which hides the function of that name here.
        Query(c, forgetRunsSql).bind(1, account).bind(2, nowMs - runsKeptMs).step();
        Query(c, startRunSql).bind(1, account).bind(2, nowMs).bind(3, environment).step();
        // Must be read within the job: the next job's insert on this connection would replace it.
        id = c.lastInsert();
    });
    return id;
}

std::optional<Run> SqliteStore::run(RunId id) {
    return read([&](Connection& c) -> std::optional<Run> {
        Query q(c, findRunSql);
        q.bind(1, id);
        if (!q.step()) return std::nullopt;
        return Run{q.integer(0), q.integer(1), q.text(2).value_or(""), q.integer(3) != 0};
    });
}

// True for the first close only; a second call or an unknown id gives false. Check and mark are
// one statement, so two callers cannot both get true.
bool SqliteStore::closeRun(RunId id) {
    bool closed = false;
    write([&](Connection& c) {
        Query(c, closeRunSql).bind(1, id).step();
        closed = c.changes() == 1;
    });
    return closed;
}

void SqliteStore::addSession(const std::string& ticketHash, AccountId account, std::int64_t expiresAtMs) {
    write([&](Connection& c) {
        // Leaves room for the session about to be added: if sessionsPerAccount were 5, at most 4
        // stay and the new one makes 5. Expiry is compared with the system clock, so expiresAtMs
        // must be in milliseconds since the Unix epoch.
        Query(c, purgeSessionsSql).bind(1, account).bind(2, nowMs()).bind(3, std::int64_t(sessionsPerAccount - 1)).step();
        Query(c, addSessionSql).bind(1, ticketHash).bind(2, account).bind(3, expiresAtMs).step();
    });
}

// Finds a session whether or not it has expired, and hands its expiry time along for the caller to
// compare.
std::optional<Session> SqliteStore::session(const std::string& ticketHash) {
    return read([&](Connection& c) -> std::optional<Session> {
        Query q(c, findSessionSql);
        q.bind(1, ticketHash);
        if (!q.step()) return std::nullopt;
        return Session{q.integer(0), q.integer(1)};
    });
}

// Throws StoreError if no reader can be opened or the statement fails; the writer is not involved.
void SqliteStore::ping() {
    read([&](Connection& c) { Query(c, "SELECT 1").step(); });
}

}  // namespace rollway::leaderboard
