/*
 * Keeps accounts, names, scores, runs and sessions in PostgreSQL tables through a pool of libpq
 * connections. A data call borrows a connection through with(), runs named prepared statements on
 * it, turns the text results into values and gives it back. A lost connection is thrown as Broken,
 * which with() answers with a reset and one more try; a plain StoreError goes straight to the
 * caller. The mutex guards just this process's idle list, so rules that must hold between
 * processes rest on SQL statements and unique indexes.
 */
#include "PgStore.h"

#include <chrono>
#include <cstdlib>
#include <initializer_list>

#include <libpq-fe.h>

namespace rollway::server {
namespace {

using namespace rollway::leaderboard;

// Must equal the 'schema' value that schemaSql inserts, since ensureSchema compares the two and
// refuses the database when they differ.
constexpr int schemaVersion = 1;
// Every server process on one database has to use the same number, or two of them could create the
// tables at once.
constexpr long long schemaLock = 0x726f6c6c;   // advisory lock held while one process creates the schema

// Sent as one string inside one transaction, so a failure part way leaves no half-made schema. A
// UNIQUE column accepts many NULLs, so any number of accounts can be without a name_key. scores
// holds one row per account, and seq orders equal values: the lower one, reached first, ranks
// higher.
constexpr const char* schemaSql =
    "BEGIN;"
    "CREATE TABLE rollway_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE accounts ("
    " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " custom_id TEXT NOT NULL UNIQUE,"
    " display_name TEXT,"
    " name_key TEXT UNIQUE,"
    " created_at BIGINT NOT NULL);"
    "CREATE TABLE sessions ("
    " ticket_hash TEXT PRIMARY KEY,"
    " account_id BIGINT NOT NULL REFERENCES accounts(id),"
    " expires_at BIGINT NOT NULL);"
    "CREATE INDEX sessions_account ON sessions(account_id, expires_at);"
    "CREATE SEQUENCE score_seq;"
    "CREATE TABLE scores ("
    " account_id BIGINT PRIMARY KEY REFERENCES accounts(id),"
    " value INTEGER NOT NULL,"
    " seq BIGINT NOT NULL);"
    "CREATE INDEX scores_order ON scores(value DESC, seq);"
    "INSERT INTO rollway_meta VALUES ('schema', '1');"
    "COMMIT;";

// Added after the first schema: made when absent, on every start.
constexpr const char* laterSchemaSql =
    "ALTER TABLE scores ADD COLUMN IF NOT EXISTS environment TEXT NOT NULL DEFAULT '';"
    "CREATE TABLE IF NOT EXISTS runs ("
    " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " account_id BIGINT NOT NULL REFERENCES accounts(id),"
    " started_at BIGINT NOT NULL,"
    " environment TEXT NOT NULL,"
    " posted BOOLEAN NOT NULL DEFAULT false);"
    "CREATE INDEX IF NOT EXISTS runs_account ON runs(account_id, started_at);"
    "CREATE TABLE IF NOT EXISTS week_scores ("
    " week BIGINT NOT NULL,"
    " account_id BIGINT NOT NULL REFERENCES accounts(id),"
    " value INTEGER NOT NULL,"
    " seq BIGINT NOT NULL,"
    " environment TEXT NOT NULL,"
    " PRIMARY KEY (week, account_id));"
    "CREATE INDEX IF NOT EXISTS week_scores_order ON week_scores(week, value DESC, seq);";

// The name is the key that Connection::run is called with; it has to be unique within a
// connection.
struct Statement {
    const char* name;
    const char* sql;
};

// Every query the store sends, prepared on each connection.
constexpr Statement statements[] = {
    {"find_account", "SELECT id, display_name FROM accounts WHERE custom_id = $1"},
    {"create_account",
     "INSERT INTO accounts(custom_id, created_at) VALUES($1, $2) ON CONFLICT (custom_id) DO NOTHING"},
    {"find_name", "SELECT display_name FROM accounts WHERE name_key = $1"},
    {"find_named_account", "SELECT id FROM accounts WHERE name_key = $1"},
    {"claim_name", "UPDATE accounts SET display_name = $2, name_key = $3 WHERE id = $1"},
    {"record_best",
     "INSERT INTO scores(account_id, value, seq, environment) VALUES($1, $2, nextval('score_seq'), $3)"
     " ON CONFLICT (account_id) DO UPDATE SET value = EXCLUDED.value, seq = EXCLUDED.seq, environment = EXCLUDED.environment"
     " WHERE scores.value < EXCLUDED.value RETURNING value, seq"},
    // The week's best and all time's in one statement, so in one transaction.
    {"record_best_week",
     "WITH week AS (INSERT INTO week_scores(week, account_id, value, seq, environment)"
     "  VALUES($4, $1, $2, nextval('score_seq'), $3) ON CONFLICT (week, account_id) DO UPDATE"
     "  SET value = EXCLUDED.value, seq = EXCLUDED.seq, environment = EXCLUDED.environment"
     "  WHERE week_scores.value < EXCLUDED.value),"
     " gone AS (DELETE FROM week_scores WHERE week < $4::bigint - 1)"
     " INSERT INTO scores(account_id, value, seq, environment) VALUES($1, $2, nextval('score_seq'), $3)"
     " ON CONFLICT (account_id) DO UPDATE SET value = EXCLUDED.value, seq = EXCLUDED.seq, environment = EXCLUDED.environment"
     " WHERE scores.value < EXCLUDED.value RETURNING value, seq"},
    {"week_top",
     "SELECT a.display_name, w.value, w.environment FROM week_scores w JOIN accounts a ON a.id = w.account_id"
     " WHERE w.week = $1 ORDER BY w.value DESC, w.seq ASC OFFSET $2 LIMIT $3"},
    {"week_position",
     "SELECT (SELECT COUNT(*) FROM week_scores WHERE week = w.week AND (value > w.value OR (value = w.value AND seq < w.seq)))"
     " FROM week_scores w WHERE w.week = $1 AND w.account_id = $2"},
    {"start_run",
     "WITH gone AS (DELETE FROM runs WHERE account_id = $1 AND started_at < $2::bigint - 86400000)"
     " INSERT INTO runs(account_id, started_at, environment) VALUES($1, $2, $3) RETURNING id"},
    {"find_run", "SELECT account_id, started_at, environment, posted FROM runs WHERE id = $1"},
    {"close_run", "UPDATE runs SET posted = true WHERE id = $1 AND NOT posted"},
    {"bests_after", "SELECT account_id, value, seq FROM scores WHERE account_id > $1 ORDER BY account_id LIMIT 20000"},
    {"names_of",
     "SELECT a.display_name, COALESCE(s.environment, '') FROM unnest($1::bigint[]) WITH ORDINALITY AS k(id, n)"
     " LEFT JOIN accounts a ON a.id = k.id LEFT JOIN scores s ON s.account_id = k.id ORDER BY k.n"},
    {"read_best", "SELECT value FROM scores WHERE account_id = $1"},
    {"top",
     "SELECT a.display_name, s.value, s.environment FROM scores s JOIN accounts a ON a.id = s.account_id"
     " ORDER BY s.value DESC, s.seq ASC OFFSET $1 LIMIT $2"},
    {"position",
     "SELECT (SELECT COUNT(*) FROM scores WHERE value > s.value)"
     " + (SELECT COUNT(*) FROM scores WHERE value = s.value AND seq < s.seq)"
     " FROM scores s WHERE s.account_id = $1"},
    {"purge_sessions",
     "DELETE FROM sessions WHERE account_id = $1 AND (expires_at <= $2 OR ticket_hash NOT IN"
     " (SELECT ticket_hash FROM sessions WHERE account_id = $1 ORDER BY expires_at DESC LIMIT $3))"},
    {"add_session", "INSERT INTO sessions(ticket_hash, account_id, expires_at) VALUES($1, $2, $3)"},
    {"find_session", "SELECT account_id, expires_at FROM sessions WHERE ticket_hash = $1"},
    {"ping", "SELECT 1"},
    {"named_accounts", "SELECT id, display_name FROM accounts WHERE display_name IS NOT NULL ORDER BY id"},
    {"name_key_rules", "SELECT value FROM rollway_meta WHERE key = 'name_keys'"},
    {"clear_name_keys", "UPDATE accounts SET name_key = NULL WHERE name_key IS NOT NULL"},
    {"set_name_keys",
     "UPDATE accounts a SET name_key = k.key FROM unnest($1::bigint[], $2::text[]) AS k(id, key) WHERE a.id = k.id"},
    {"set_name_key_rules",
     "INSERT INTO rollway_meta VALUES('name_keys', $1) ON CONFLICT (key) DO UPDATE SET value = EXCLUDED.value"},
};

// The SQLSTATE for a unique index refusing a row. claimDisplayName and addSession treat it as an
// answer, not a failure.
constexpr const char* uniqueViolation = "23505";

// A PostgreSQL array literal of `items`, each quoted (the values stay parameters).
template <class Item> std::string arrayLiteral(const std::vector<Item>& items) {
    // The ids 7 and 12 become {"7","12"}, and an empty list becomes {}.
    std::string out = "{";
    for (const auto& item : items) {
        // A length above 1 means an item already follows the opening brace.
        if (out.size() > 1) out += ',';
        out += '"';
        for (char ch : std::string(item)) {
            // Inside a quoted array element a quote or backslash needs a backslash before it, or
            // the element would end early or lose a character.
            if (ch == '"' || ch == '\\') out += '\\';
            out += ch;
        }
        out += '"';
    }
    return out + "}";
}

// Wall-clock time since the Unix epoch, because the values are stored in the database and must
// still compare after a restart or in another process.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The connection itself failed (not the statement): the caller resets it and tries again.
struct Broken : StoreError {
    using StoreError::StoreError;
};

}  // namespace

// Sole owner of one PGresult. It can be moved but not copied, so each result is cleared once.
class PgStore::Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    // The source is left null, and PQclear does nothing with null.
    Result(Result&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    // libpq can return a null result, for instance when memory runs out; PQresultStatus reports
    // that as a fatal error, so it counts as a failure here.
    bool ok() const {
        auto status = PQresultStatus(r_);
        return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    }
    std::string sqlState() const { return field(PG_DIAG_SQLSTATE); }
    // PostgreSQL's one-line reason, without the detail (which may quote the values).
    std::string reason() const {
        std::string primary = field(PG_DIAG_MESSAGE_PRIMARY);
        return primary.empty() ? "no answer" : primary + " (" + sqlState() + ")";
    }
    int rows() const { return PQntuples(r_); }
    // libpq gives the count as text, and as an empty string for commands without one, which atoi
    // reads as 0.
    int affected() const { return std::atoi(PQcmdTuples(r_)); }
    // SQL NULL becomes nullopt and stays distinct from an empty string. row and col must lie
    // within the result.
    std::optional<std::string> text(int row, int col) const {
        if (PQgetisnull(r_, row, col)) return std::nullopt;
        return std::string(PQgetvalue(r_, row, col), std::size_t(PQgetlength(r_, row, col)));
    }
    // For columns that cannot be NULL: libpq gives an empty string for NULL, and stoll throws on
    // that.
    std::int64_t integer(int row, int col) const { return std::stoll(PQgetvalue(r_, row, col)); }

private:
    std::string field(int code) const {
        // Both the result and the requested field may be absent; either way the answer is an empty
        // string.
        const char* v = r_ ? PQresultErrorField(r_, code) : nullptr;
        return v ? v : "";
    }
    PGresult* r_;
};

class PgStore::Connection {
public:
    explicit Connection(const std::string& url) {
        // With the final argument 1, libpq expands dbname when it holds a whole connection string
        // or URL. Later entries override what that string says, so the encoding and application
        // name set here win over the URL's.
        const char* keys[] = {"dbname", "client_encoding", "application_name", nullptr};
        const char* values[] = {url.c_str(), "UTF8", "rollway-server", nullptr};
        conn_ = PQconnectdbParams(keys, values, 1);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish frees it. The
            // destructor does not run when a constructor throws, which is why the connection is
            // finished by hand here.
            std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
            throw StoreError("PostgreSQL: cannot connect: " + why);
        }
    }
    ~Connection() { PQfinish(conn_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The timeout and the prepared statements belong to the server session, so this has to run
    // again after each reconnect.
    void prepareAll() {
        // A database that stops answering fails the request instead of holding its worker.
        Result timeout(PQexec(conn_, "SET statement_timeout = 10000"));
        if (!timeout.ok()) fail(timeout, "setting the statement timeout");
        for (const auto& s : statements) {
            // No parameter types are given, so the server infers them from the SQL; the ::bigint
            // and array casts in the statements settle the places where it needs help.
            Result r(PQprepare(conn_, s.name, s.sql, 0, nullptr));
            if (!r.ok()) fail(r, std::string("preparing ") + s.name);
        }
    }

    // A prepared statement with text parameters (none for SQL NULL).
    Result run(const char* name, std::initializer_list<std::string> params) {
        // Room for eight parameters; the longest call in this file passes four. The pointers stay
        // valid because the initializer list outlives the call.
        const char* values[8];
        int n = 0;
        for (const auto& p : params) values[n++] = p.c_str();
        // Null lengths and formats mean zero-terminated text, and the last 0 asks for text
        // results, which is what Result parses.
        Result r(PQexecPrepared(conn_, name, n, values, nullptr, nullptr, 0));
        // Only a lost connection throws here. A statement that failed is returned, so that the
        // caller can look at its SQLSTATE before deciding whether it is an error.
        if (!r.ok() && broken()) throw Broken("PostgreSQL: the connection broke: " + r.reason());
        return r;
    }
    // Unlike a prepared statement, this may hold several commands separated by semicolons, as the
    // schema strings do; the result is that of the last one run.
    Result exec(const char* sql) {
        Result r(PQexec(conn_, sql));
        if (!r.ok() && broken()) throw Broken("PostgreSQL: the connection broke: " + r.reason());
        return r;
    }

    // Throws StoreError (or Broken, when the connection is gone) for a failed result.
    Result expect(Result r, const std::string& doing) {
        if (!r.ok()) fail(r, doing);
        return r;
    }
    [[noreturn]] void fail(const Result& r, const std::string& doing) {
        // The connection is checked first, because this choice of type decides whether with()
        // tries again.
        if (broken()) throw Broken("PostgreSQL: the connection broke while " + doing);
        throw StoreError("PostgreSQL: " + doing + ": " + r.reason());
    }

    // Tells what libpq learned from its last exchange and sends nothing, so a dead connection
    // shows up only after a call on it has failed.
    bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }
    void reset() {
        PQreset(conn_);
        // A plain StoreError, not Broken, so with() does not try a second time when the server
        // cannot be reached.
        if (broken()) throw StoreError("PostgreSQL: cannot reconnect: " + std::string(PQerrorMessage(conn_)));
        prepareAll();
    }

    std::string describe() const {
        return std::string("database ") + PQdb(conn_) + " on " + PQhost(conn_) + ":" + PQport(conn_);
    }

private:
    PGconn* conn_ = nullptr;
};

namespace {

// Creates the schema unless it is there; one process at a time (the advisory lock).
void ensureSchema(PgStore::Connection& c) {
    // The lock belongs to this database session, so the same connection must take and release it.
    // A second process waits here and then finds the tables already made. prepareAll has not run
    // yet, so its ten-second timeout does not cut the wait short.
    c.expect(c.exec(("SELECT pg_advisory_lock(" + std::to_string(schemaLock) + ")").c_str()), "locking the schema");
    // Sends the unlock when the function is left, by return or by exception.
    struct Unlock {
        PgStore::Connection& c;
        ~Unlock() { c.exec(("SELECT pg_advisory_unlock(" + std::to_string(schemaLock) + ")").c_str()); }
    } unlock{c};
    // to_regclass gives NULL for a table that does not exist, where a plain query on it would
    // fail. Booleans arrive as the text t or f.
    auto there = c.expect(c.exec("SELECT to_regclass('rollway_meta') IS NOT NULL, to_regclass('accounts') IS NOT NULL"),
                          "reading the schema");
    bool meta = there.text(0, 0) == "t";
    bool accounts = there.text(0, 1) == "t";
    // Tables are created only when both names are free. An accounts table without rollway_meta
    // belongs to something else and falls through to the version check, which refuses it.
    if (!meta && !accounts) {
        c.expect(c.exec(schemaSql), "creating the schema");
        c.expect(c.exec(laterSchemaSql), "adding to the schema");
        return;
    }
    std::optional<std::string> version;
    if (meta) {
        auto v = c.expect(c.exec("SELECT value FROM rollway_meta WHERE key = 'schema'"), "reading the schema version");
        if (v.rows() == 1) version = v.text(0, 0);
    }
    // An empty optional never equals a string, so a missing version is refused just like a
    // different one.
    if (version != std::to_string(schemaVersion))
        throw StoreError("PostgreSQL: the database holds other data, not a leaderboard (schema " +
                         version.value_or("missing") + ", expected " + std::to_string(schemaVersion) + ")");
    // Each command is conditional on absence, so a database that already has these columns and
    // tables is left as it is.
    c.expect(c.exec(laterSchemaSql), "adding to the schema");
}

}  // namespace

// At least one connection is opened even for zero or a negative count, as with() would otherwise
// wait forever on an empty pool.
PgStore::PgStore(const std::string& url, int connections) : url_(url) {
    for (int i = 0; i < std::max(1, connections); ++i) {
        auto c = std::make_unique<Connection>(url_);
        // Has to come before prepareAll, since PostgreSQL checks table and column names when it
        // prepares a statement. The later connections find the schema in place.
        if (i == 0) ensureSchema(*c);
        c->prepareAll();
        idle_.push_back(std::move(c));
    }
}

PgStore::~PgStore() = default;

std::string PgStore::describe() const { return idle_.empty() ? "PostgreSQL" : "PostgreSQL " + idle_.front()->describe(); }

// The callable may run twice, so it must set any captured output afresh each time. It should not
// call back into the store: it still holds its connection, and with a pool of one the inner call
// would wait forever.
template <class Use> auto PgStore::with(Use&& use) {
    std::unique_ptr<Connection> c;
    {
        std::unique_lock lock(mutex_);
        // The predicate is tested again after each wake-up, so a spurious one, or another thread
        // taking the connection first, just leads back to waiting.
        freed_.wait(lock, [&] { return !idle_.empty(); });
        c = std::move(idle_.back());
        idle_.pop_back();
    }
    // Returns the connection on success and on exception, even when it is broken; the next
    // borrower resets it. Being declared after c, it is destroyed first, while c still holds the
    // connection.
    struct GiveBack {
        PgStore& store;
        std::unique_ptr<Connection>& c;
        ~GiveBack() {
            {
                std::lock_guard lock(store.mutex_);
                store.idle_.push_back(std::move(c));
            }
            // Notified after the mutex is released, so the woken thread does not at once block on
            // it.
            store.freed_.notify_one();
        }
    } back{*this, c};
    for (int attempt = 0;; ++attempt) {
        try {
            // Covers both a connection that came from the pool already broken and one that broke
            // on the first attempt.
            if (c->broken()) c->reset();
            return use(*c);
        } catch (const Broken& e) {
            // Attempt 0 may fail as Broken and is repeated; a second break at attempt 1 becomes an
            // ordinary StoreError, so Broken never reaches callers.
            if (attempt >= 1) throw StoreError(e.what());
        }
    }
}

std::optional<Account> PgStore::account(const std::string& customId, bool create) {
    return with([&](Connection& c) -> std::optional<Account> {
        auto find = [&]() -> std::optional<Account> {
            auto r = c.expect(c.run("find_account", {customId}), "finding an account");
            if (r.rows() == 0) return std::nullopt;
            // A NULL display_name stays nullopt: the account exists but has no name yet.
            return Account{r.integer(0, 0), r.text(0, 1)};
        };
        auto found = find();
        if (found || !create) return found;
        // The insert does nothing when the custom id exists, so two processes creating the same
        // account both succeed. The second find then reads the one row, whichever process made it.
        c.expect(c.run("create_account", {customId, std::to_string(nowMs())}), "creating an account");
        found = find();
        if (!found) throw StoreError("PostgreSQL: a new account was not kept");
        return found;
    });
}

std::optional<std::string> PgStore::displayNameByKey(const std::string& key) {
    // No row means the key is free.
    return with([&](Connection& c) -> std::optional<std::string> {
        auto r = c.expect(c.run("find_name", {key}), "finding a display name");
        if (r.rows() == 0) return std::nullopt;
        return r.text(0, 0);
    });
}

std::optional<AccountId> PgStore::accountByKey(const std::string& key) {
    return with([&](Connection& c) -> std::optional<AccountId> {
        auto r = c.expect(c.run("find_named_account", {key}), "finding an account by name");
        if (r.rows() == 0) return std::nullopt;
        return r.integer(0, 0);
    });
}

Claim PgStore::claimDisplayName(AccountId account, const std::string& name, const std::string& key) {
    return with([&](Connection& c) {
        // Not wrapped in expect, because a unique violation on name_key means another account
        // holds the name. An account claiming its own key again updates its own row and causes no
        // violation.
        auto r = c.run("claim_name", {std::to_string(account), name, key});
        if (!r.ok() && r.sqlState() == uniqueViolation) return Claim::taken;
        auto done = c.expect(std::move(r), "claiming a display name");
        // The UPDATE succeeds even when it matches nothing, so an unknown account id is visible
        // only in the count.
        if (done.affected() == 0) throw StoreError("PostgreSQL: no account " + std::to_string(account));
        return Claim::claimed;
    });
}

std::vector<NamedAccount> PgStore::namedAccounts() {
    return with([&](Connection& c) {
        auto r = c.expect(c.run("named_accounts", {}), "reading the display names");
        std::vector<NamedAccount> out;
        out.reserve(std::size_t(r.rows()));
        for (int i = 0; i < r.rows(); ++i) out.push_back(NamedAccount{r.integer(i, 0), r.text(i, 1).value_or("")});
        return out;
    });
}

std::string PgStore::nameKeyRules() {
    return with([&](Connection& c) {
        auto r = c.expect(c.run("name_key_rules", {}), "reading the name key rules");
        // An empty string means no rules were ever recorded, or that the recorded value is itself
        // empty.
        return r.rows() == 0 ? std::string() : r.text(0, 0).value_or("");
    });
}

// Swaps all name keys and the rules text in one transaction, so other processes see either the old
// set or the new one. An account left out of keys ends with no key.
void PgStore::replaceNameKeys(const std::vector<NameKey>& keys, const std::string& rules) {
    // Two parallel lists: set_name_keys pairs them by position, so entry i of each must describe
    // the same account.
    std::vector<std::string> ids;
    std::vector<std::string> values;
    for (const auto& k : keys) {
        ids.push_back(std::to_string(k.account));
        values.push_back(k.key);
    }
    std::string idList = arrayLiteral(ids);
    std::string keyList = arrayLiteral(values);
    with([&](Connection& c) {
        c.expect(c.exec("BEGIN"), "starting to rekey the names");
        try {
            // Uniqueness is checked row by row during an UPDATE. If account 1 goes from a to b
            // while account 2 goes from b to a, the first change would collide; clearing every key
            // first avoids that.
            c.expect(c.run("clear_name_keys", {}), "clearing the name keys");
            c.expect(c.run("set_name_keys", {idList, keyList}), "keeping the new name keys");
            c.expect(c.run("set_name_key_rules", {rules}), "keeping the name key rules");
            c.expect(c.exec("COMMIT"), "committing the new name keys");
        } catch (...) {
            // The connection goes back to the pool, so an open or failed transaction must be ended
            // first. When the connection is lost the server drops the transaction itself. The
            // rethrow keeps the type, so Broken still leads to another try.
            if (!c.broken()) c.exec("ROLLBACK");
            throw;
        }
    });
}

Best PgStore::recordBest(AccountId account, std::int32_t value, const Record& record) {
    std::optional<Ranked> raised;
    return recordBest(account, value, record, raised);
}

Best PgStore::recordBest(AccountId account, std::int32_t value, const Record& record, std::optional<Ranked>& raised) {
    return with([&](Connection& c) {
        // Clears what an earlier attempt or the caller left, so raised is set only by the attempt
        // that succeeds.
        raised.reset();
        // The upsert returns a row only when it inserted or raised the all-time best. With 500
        // stored, posting 700 returns 700 and its new seq; posting 500 or 300 returns nothing, and
        // the old seq keeps its place among equals. The week variant also updates the week's best
        // and deletes weeks before the previous one: posting in week 10 keeps 9 and 10.
        auto r = c.expect(record.week ? c.run("record_best_week", {std::to_string(account), std::to_string(value),
                                                           record.environment, std::to_string(*record.week)})
                                      : c.run("record_best", {std::to_string(account), std::to_string(value),
                                                              record.environment}),
                          "posting a score");
        if (r.rows() == 1) {
            raised = Ranked{std::int32_t(r.integer(0, 0)), r.integer(0, 1), account};
            return Best{raised->value, true};
        }
        // The post did not beat the all-time best, though it may have raised the week's, so the
        // standing best is read and reported as not improved.
        auto kept = c.expect(c.run("read_best", {std::to_string(account)}), "reading a best score");
        if (kept.rows() == 0) throw StoreError("PostgreSQL: no score kept for account " + std::to_string(account));
        return Best{std::int32_t(kept.integer(0, 0)), false};
    });
}

// Positions count from zero: start 10 with count 5 gives rows numbered 10 to 14, or fewer near the
// end of the board. Equal values are listed by seq, the same order that position() counts in.
std::vector<Entry> PgStore::top(std::int64_t start, int count) {
    return with([&](Connection& c) {
        auto r = c.expect(c.run("top", {std::to_string(start), std::to_string(count)}), "reading the board");
        std::vector<Entry> rows;
        rows.reserve(std::size_t(r.rows()));
        for (int i = 0; i < r.rows(); ++i)
            rows.push_back(Entry{start + i, r.text(i, 0), std::int32_t(r.integer(i, 1)), r.text(i, 2).value_or("")});
        return rows;
    });
}

// Numbers rows as top() does, but within one week's scores.
std::vector<Entry> PgStore::weekTop(std::int64_t week, std::int64_t start, int count) {
    return with([&](Connection& c) {
        auto r = c.expect(c.run("week_top", {std::to_string(week), std::to_string(start), std::to_string(count)}),
                          "reading the week's board");
        std::vector<Entry> rows;
        for (int i = 0; i < r.rows(); ++i)
            rows.push_back(Entry{start + i, r.text(i, 0), std::int32_t(r.integer(i, 1)), r.text(i, 2).value_or("")});
        return rows;
    });
}

std::optional<std::int64_t> PgStore::weekPosition(std::int64_t week, AccountId account) {
    return with([&](Connection& c) -> std::optional<std::int64_t> {
        // Counts the rows that rank above this one. With 900, then 700 at seq 2 and 700 at seq 5,
        // the positions are 0, 1 and 2. An account without a score that week yields no row.
        auto r = c.expect(c.run("week_position", {std::to_string(week), std::to_string(account)}),
                          "reading a position in the week");
        if (r.rows() == 0) return std::nullopt;
        return r.integer(0, 0);
    });
}

RunId PgStore::startRun(AccountId account, std::int64_t nowMs, const std::string& environment) {
    return with([&](Connection& c) {
        // The same statement deletes this account's runs that started more than 86,400,000 ms, one
        // day, before nowMs. That time comes from the caller, not from the helper of the same
        // name.
        auto r = c.expect(c.run("start_run", {std::to_string(account), std::to_string(nowMs), environment}),
                          "starting a run");
        return r.integer(0, 0);
    });
}

std::optional<Run> PgStore::run(RunId id) {
    return with([&](Connection& c) -> std::optional<Run> {
        auto r = c.expect(c.run("find_run", {std::to_string(id)}), "finding a run");
        if (r.rows() == 0) return std::nullopt;
        return Run{r.integer(0, 0), r.integer(0, 1), r.text(0, 2).value_or(""), r.text(0, 3) == "t"};
    });
}

bool PgStore::closeRun(RunId id) {
    return with([&](Connection& c) {
        // The update matches only a run not yet posted, so of several calls for one run, even at
        // the same moment, one gets true. An unknown id gives false as well.
        return c.expect(c.run("close_run", {std::to_string(id)}), "closing a run").affected() == 1;
    });
}

std::optional<std::int64_t> PgStore::position(AccountId account) {
    return with([&](Connection& c) -> std::optional<std::int64_t> {
        // Adds the number of higher scores to the number of equal scores with a lower seq, so the
        // leader is at 0.
        auto r = c.expect(c.run("position", {std::to_string(account)}), "reading a position");
        if (r.rows() == 0) return std::nullopt;
        return r.integer(0, 0);
    });
}

void PgStore::addSession(const std::string& ticketHash, AccountId account, std::int64_t expiresAtMs) {
    with([&](Connection& c) {
        // Drops this account's ended sessions and all but the sessionsPerAccount - 1 that expire
        // last, which leaves room for the one about to be added.
        c.expect(c.run("purge_sessions",
                       {std::to_string(account), std::to_string(nowMs()), std::to_string(sessionsPerAccount - 1)}),
                 "forgetting ended sessions");
        auto r = c.run("add_session", {ticketHash, std::to_string(account), std::to_string(expiresAtMs)});
        // Already there: a first try that reached the database before its connection broke.
        if (!r.ok() && r.sqlState() == uniqueViolation) return;
        c.expect(std::move(r), "keeping a session");
    });
}

std::optional<Session> PgStore::session(const std::string& ticketHash) {
    return with([&](Connection& c) -> std::optional<Session> {
        auto r = c.expect(c.run("find_session", {ticketHash}), "finding a session");
        if (r.rows() == 0) return std::nullopt;
        // The expiry is returned, not tested: a session that has ended but is not yet purged still
        // comes back, and the caller has to compare the time.
        return Session{r.integer(0, 0), r.integer(0, 1)};
    });
}

// Walks the scores by account id, up to 20,000 at a time. 45,000 scores give batches of 20,000,
// 20,000 and 5,000, and a fourth, empty read ends the loop. Batches are separate reads, so scores
// may change between them.
void PgStore::eachBest(const std::function<void(const std::vector<Ranked>&)>& batch) {
    // Generated ids start at 1, so 0 lies before the first account.
    std::int64_t after = 0;
    for (;;) {
        auto rows = with([&](Connection& c) {
            auto r = c.expect(c.run("bests_after", {std::to_string(after)}), "reading the board");
            std::vector<Ranked> out;
            out.reserve(std::size_t(r.rows()));
            for (int i = 0; i < r.rows(); ++i)
                out.push_back(Ranked{std::int32_t(r.integer(i, 1)), r.integer(i, 2), r.integer(i, 0)});
            return out;
        });
        if (rows.empty()) return;
        // Rows come ordered by account id, so the last one is the highest seen and the next read
        // continues after it.
        after = rows.back().account;
        // Called after the connection has gone back to the pool, so a slow batch holds none and
        // may itself use the store.
        batch(rows);
    }
}

std::vector<std::pair<std::optional<std::string>, std::string>> PgStore::displayNames(
    const std::vector<AccountId>& accounts) {
    std::vector<std::string> ids;
    for (AccountId a : accounts) ids.push_back(std::to_string(a));
    std::string list = arrayLiteral(ids);
    return with([&](Connection& c) {
        // The ids are numbered as they are unpacked and the joins keep ids that match nothing, so
        // entry i belongs to accounts[i], repeats included. An account without a score gets an
        // empty environment.
        auto r = c.expect(c.run("names_of", {list}), "reading display names");
        std::vector<std::pair<std::optional<std::string>, std::string>> out;
        for (int i = 0; i < r.rows(); ++i) out.emplace_back(r.text(i, 0), r.text(i, 1).value_or(""));
        return out;
    });
}

void PgStore::ping() {
    // Goes through the pool like other calls, so it waits for a free connection and repairs a
    // broken one.
    with([&](Connection& c) { c.expect(c.run("ping", {}), "answering"); });
}

}  // namespace rollway::server
