#include "platform/store/PrefsStore.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/store/KeptCopy.h"
#include "platform/store/StoreFiles.h"

namespace rollway {
namespace {

constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL)))";

// Why no store could be made in `dir`, in the system's words.
std::string whyNotCreated(const std::filesystem::path& dir, const std::error_code& folderError, const std::string& storeError) {
    if (folderError) return "the folder " + dir.string() + " cannot be made: " + folderError.message();
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "the folder " + dir.string() + " cannot be written: " + std::strerror(errno);
    return storeError;
}

// A system error number in the player's words: "the disk is full".
std::string inWords(int err, const char* what) {
    switch (err) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EROFS: return "the disk is read-only";
    case EACCES:
    case EPERM: return std::string("the ") + what + " is write-protected";
    case EIO: return "the disk reports an error";
    case 0: return std::string("the ") + what + " refuses writes";
    default: {
        std::string words = std::strerror(err);
        if (!words.empty()) words[0] = char(std::tolower(static_cast<unsigned char>(words[0])));
        return words;
    }
    }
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
    if (first == Opened::healthy) {
        // The file may take writes while the folder takes no journal (or no byte more).
        if (cannotSave_.empty()) cannotSave_ = folderRefusal();
        if (!cannotSave_.empty())
            Log::warning("preferences store " + file_.string() + " cannot be written (" + cannotSave_ +
                         "); the progress shows, but what changes will not be kept this time");
        return;
    }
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
        cannotSave_ = folderError ? inWords(folderError.value(), "data folder") : folderRefusal();
        if (cannotSave_.empty()) cannotSave_ = "the data folder refuses a save file";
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
        cannotSave_ = folderRefusal();
        if (cannotSave_.empty()) cannotSave_ = "the data folder refuses a save file";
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
    // A store that reads well but would refuse every flush (a read-only or immutable file,
    // or a format this SQLite only reads) is the player's progress all the same: it is shown,
    // and the player is told it will not be kept.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        cannotSave_ = fileRefusal();
        if (cannotSave_.empty()) cannotSave_ = "the save file is of a newer kind";
    }
    return Opened::healthy;
}

std::string PrefsStore::fileRefusal() const {
    int fd = ::open(file_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return inWords(errno, "save file");
}

std::string PrefsStore::folderRefusal() const {
    // What the journal needs: a new file beside the store, and a byte in it.
    std::filesystem::path probe = file_;
    probe += "-probe";
    int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {   // left by a game that was killed here
        ::unlink(probe.c_str());
        fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    }
    if (fd < 0) return inWords(errno, "data folder");
    int err = ::write(fd, "r", 1) == 1 ? 0 : (errno ? errno : ENOSPC);
    ::close(fd);
    ::unlink(probe.c_str());
    return err ? inWords(err, "data folder") : std::string();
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
        int intType = sqlite3_column_type(st, 1);
        if (intType == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st, 1);
            // Cut to 32 bits, 2^40 + 7 would read as 7: a value no 32-bit integer holds is absent.
            if (v >= INT32_MIN && v <= INT32_MAX) values_[key] = std::int32_t(v);
            else Log::info("preferences store: " + key + " holds " + std::to_string(v) +
                           ", beyond a 32-bit integer; read as absent");
        } else if (intType != SQLITE_NULL) {
            const unsigned char* t = sqlite3_column_text(st, 1);
            Log::info("preferences store: " + key + " holds " + (t ? reinterpret_cast<const char*>(t) : "?") +
                      ", not a whole number; read as absent");
        } else if (sqlite3_column_type(st, 2) == SQLITE_TEXT) {
            values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                       std::size_t(sqlite3_column_bytes(st, 2)));
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PrefsStore::moveAside(const std::string& problem) {
    closeDb();
    std::error_code ec;
    std::filesystem::path aside = keepAside(file_, ec);
    if (ec)
        Log::warning("preferences store " + file_.string() + " " + problem + " and could not be moved aside: " +
                     ec.message());
    else
        Log::warning("preferences store " + file_.string() + " " + problem + "; kept as " + aside.string() +
                     " and starting fresh");
}

void PrefsStore::retry() {
    constexpr auto pause = std::chrono::seconds(3);
    if (!cannotSave_.empty() && !dirty_.empty() && std::chrono::steady_clock::now() - lastTry_ >= pause) flush();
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
    lastTry_ = std::chrono::steady_clock::now();
    if (dirty_.empty()) return true;
    if (!db_) return cannotSave_.empty();   // in memory by choice (tests), or because nothing else could be made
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
        int code = sqlite3_extended_errcode(db_);
        int system = sqlite3_system_errno(db_);
        std::string message = sqlite3_errmsg(db_);
        exec(db_, "ROLLBACK");
        // The system's last error number may be another file's (a look for a journal): the
        // file and the folder are asked again.
        // A store opened as it is, unwritable, keeps the reason found at open.
        std::string why = sqlite3_db_readonly(db_, "main") == 1 ? cannotSave_ : std::string();
        if (why.empty()) why = (code & 0xff) == SQLITE_FULL ? inWords(ENOSPC, "") : fileRefusal();
        if (why.empty()) why = folderRefusal();
        if (why.empty() && system) why = inWords(system, "data folder");
        if (why.empty()) why = "the disk refused it (" + message + ")";
        // Said once; the retries that meet the same refusal say nothing more.
        if (why != cannotSave_)
            Log::warning("preferences store " + file_.string() + ": flush failed: " + message + " (" + why + "); " +
                         std::to_string(dirty_.size()) + " changed values wait in memory and are tried again");
        cannotSave_ = why;
        return false;
    }
    if (!cannotSave_.empty() && sqlite3_db_readonly(db_, "main") != 1) {
        Log::info("preferences store " + file_.string() + ": saved again");
        cannotSave_.clear();
    }
    dirty_.clear();
    storeFiles::persist();
    return true;
}

}  // namespace rollway
