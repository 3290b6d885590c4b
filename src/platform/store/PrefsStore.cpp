#include "platform/store/PrefsStore.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include <sqlite3.h>

#include "platform/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/Browser.h"
#endif

namespace rollway {
namespace {

constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL)))";

// Renames `from` to `to` unless `to` exists; 0 or the system's error number (EEXIST).
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef __EMSCRIPTEN__
    // One page holds the store (a Web Lock) and has one thread: nothing comes between the look and the rename.
    if (::access(to.c_str(), F_OK) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without it: a link cannot be made over an existing name either.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
#endif
}

// Why no store could be made in `dir`, in the system's words.
std::string whyNotCreated(const std::filesystem::path& dir, const std::error_code& folderError, const std::string& storeError) {
    if (folderError) return "the folder " + dir.string() + " cannot be made: " + folderError.message();
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "the folder " + dir.string() + " cannot be written: " + std::strerror(errno);
    return storeError;
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A failure that is another connection's lock, not the file's content.
bool busy(int code) {
    code &= 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

}  // namespace

PrefsStore::PrefsStore(const std::filesystem::path& dataDir, std::chrono::milliseconds busyWait) : busyWait_(busyWait) {
    if (dataDir.empty()) return;
    std::error_code folderError;
    std::filesystem::create_directories(dataDir, folderError);
    file_ = dataDir / "prefs.db";
    Opened first = open();
    if (first == Opened::healthy) return;
    if (first == Opened::locked) {
        closeDb();
        values_.clear();
        locked_ = true;
        Log::warning("preferences store " + file_.string() + " is locked by another process (waited " +
                     std::to_string(busyWait_.count()) + " ms); it was left untouched");
        return;
    }
    std::error_code ignored;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ignored))) {
        // Nothing there to be unreadable: the folder would not take a new store.
        Log::warning("preferences store " + file_.string() + " cannot be created (" +
                     whyNotCreated(dataDir, folderError, problem_) + "); settings and progress will not be kept this time");
        closeDb();
        values_.clear();
        return;
    }
    // Whatever is there cannot be used: keep it for the player, start fresh.
    if (std::filesystem::is_directory(file_, ignored)) moveAside("is unreadable (it is a folder, not a file)");
    else if (first == Opened::unwritable) moveAside("cannot be written (" + problem_ + ")");
    else moveAside("is unreadable (" + problem_ + ")");
    closeDb();
    values_.clear();
    if (open() != Opened::healthy) {
        Log::warning("preferences store " + file_.string() + " cannot be created; settings and progress "
                     "will not be kept this time");
        closeDb();
        values_.clear();
    }
}

PrefsStore::~PrefsStore() {
    flush();
    closeDb();
}

PrefsStore::Opened PrefsStore::open() {
    problem_.clear();
    auto failed = [&](int rc, const std::string& what) {
        problem_ = what.empty() ? std::string(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) : what;
        if (busy(rc)) return Opened::locked;
        return (rc & 0xff) == SQLITE_READONLY ? Opened::unwritable : Opened::unreadable;
    };
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "");
    sqlite3_busy_timeout(db_, int(busyWait_.count()));
    // The schema step reads the file header: a file that is not a database fails here,
    // and one that another process holds locked waits here first.
    if ((rc = sqlite3_exec(db_, schema, nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc, "");
    std::string what;
    if ((rc = check(what)) != SQLITE_OK) return failed(rc, what);
    if ((rc = readAll()) != SQLITE_OK) return failed(rc, "");
    // A store that reads well but would refuse every flush (a read-only file, or a format
    // this SQLite only reads) would lose the player's progress quietly: find out now.
    if (sqlite3_db_readonly(db_, "main") == 1) return failed(SQLITE_READONLY, sqlite3_errstr(SQLITE_READONLY));
    return Opened::healthy;
}

int PrefsStore::check(std::string& what) {
    sqlite3_stmt* st = nullptr;
    // The whole check, indexes against their table too: a key index that disagrees with the
    // rows would turn the next flush into a failure or a second row.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    bool healthy = verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
    if (rc == SQLITE_ROW && !healthy) what = "database disk image is malformed";
    sqlite3_finalize(st);
    if (!healthy) return rc == SQLITE_ROW ? SQLITE_CORRUPT : rc;

    // Nothing but the store's own table, keyed by its first column, and that key's index:
    // another shape (other columns, no unique key, a trigger or a view) would break the writes.
    auto rows = [&](const char* sql, int columns, std::string& out) {
        int code = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (code != SQLITE_OK) return code;
        while ((code = sqlite3_step(st)) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                out += (t ? reinterpret_cast<const char*>(t) : "<null>") + std::string(c + 1 < columns ? " " : "\n");
            }
        sqlite3_finalize(st);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    };
    std::string objects, columns;
    if ((rc = rows("SELECT type, name FROM sqlite_master ORDER BY name", 2, objects)) != SQLITE_OK) return rc;
    if ((rc = rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid", 4, columns)) != SQLITE_OK)
        return rc;
    if (objects != "table prefs\nindex sqlite_autoindex_prefs_1\n" ||
        columns != "key TEXT 1 1\nint_value INTEGER 0 0\ntext_value TEXT 0 0\n") {
        what = "its tables are not a preferences store's";
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

int PrefsStore::readAll() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (sqlite3_column_type(st, 1) == SQLITE_INTEGER)
            values_[key] = std::int32_t(sqlite3_column_int64(st, 1));
        else if (sqlite3_column_type(st, 2) == SQLITE_TEXT)
            values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                       std::size_t(sqlite3_column_bytes(st, 2)));
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PrefsStore::moveAside(const std::string& problem) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    closeDb();
    // prefs.db.corrupt-<time>, or -<time>-2, -3, ... when a copy from the same second is
    // kept already: a kept copy is never overwritten, not even by another process's.
    std::filesystem::path aside;
    std::error_code ec;
    for (int n = 1;; ++n) {
        aside = file_;
        aside += ".corrupt-" + std::to_string(stamp) + (n > 1 ? "-" + std::to_string(n) : std::string());
        int err = renameNoReplace(file_, aside);
        ec = std::error_code(err, std::generic_category());
        if (err != EEXIST || n == 1000) break;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = file_;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::error_code ignored;
        // A journal left beside a fresh store would be played into it: it goes with its store.
        if (!ec && std::filesystem::exists(side, ignored)) renameNoReplace(side, sideAside);
    }
    if (ec)
        Log::warning("preferences store " + file_.string() + " " + problem + " and could not be moved aside: " +
                     ec.message());
    else
        Log::warning("preferences store " + file_.string() + " " + problem + "; kept as " + aside.string() +
                     " and starting fresh");
}

void PrefsStore::closeDb() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::int32_t PrefsStore::getInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

std::string PrefsStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void PrefsStore::setInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
    dirty_.insert(key);
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_.insert(key);
}

bool PrefsStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

std::string PrefsStore::printed(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return "<absent>";
    if (const auto* i = std::get_if<std::int32_t>(&it->second)) return std::to_string(*i);
    return std::get<std::string>(it->second);
}

bool PrefsStore::flush() {
    if (!db_ || dirty_.empty()) return true;
    sqlite3_stmt* st = nullptr;
    bool ok = exec(db_, "BEGIN IMMEDIATE") &&
              sqlite3_prepare_v2(db_,
                                 "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, ?2, ?3) "
                                 "ON CONFLICT(key) DO UPDATE SET int_value = ?2, text_value = ?3",
                                 -1, &st, nullptr) == SQLITE_OK;
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const Value& v = values_.at(*it);
        sqlite3_bind_text(st, 1, it->c_str(), int(it->size()), SQLITE_TRANSIENT);
        if (const auto* i = std::get_if<std::int32_t>(&v)) {
            sqlite3_bind_int64(st, 2, *i);
            sqlite3_bind_null(st, 3);
        } else {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_null(st, 2);
            sqlite3_bind_text(st, 3, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    if (st) sqlite3_finalize(st);
    if (ok) ok = exec(db_, "COMMIT");
    if (!ok) {
        Log::warning("preferences store " + file_.string() + ": flush failed: " + sqlite3_errmsg(db_) +
                     "; changes are kept in memory and written at the next flush");
        exec(db_, "ROLLBACK");
        return false;
    }
    dirty_.clear();
#ifdef __EMSCRIPTEN__
    // In a browser the file lives in memory until the page copies it to IndexedDB.
    browser::persistDataFolder();
#endif
    return true;
}

}  // namespace rollway
