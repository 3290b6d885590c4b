#pragma once
// The preferences store: one SQLite file ("prefs.db") in the player's data folder, holding
// 32-bit integers and strings under case-sensitive keys. Writes are visible to reads at
// once; flush() commits every change since the last flush in one transaction, so a crash
// never leaves a half-written store. A store file that is corrupt or unreadable, that is
// not shaped as a store is moved aside (never deleted, never over a copy kept before) with a
// clear message, and the game starts with a fresh one. A store that reads well but cannot be
// written (a read-only or immutable file, a folder that takes no journal) is opened as it is
// for the run: the progress shows, and cannotSave() says why it will not be kept. A flush the
// disk refuses is tried again (retry()), and what it could not keep stays listed (unsaved()).
// A healthy store that another process holds locked is not corrupt: opening waits for it
// (busyWait) and, if it stays locked, leaves the file untouched and says so (locked()); the
// game then must not run on without its progress. Main thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace rollway {

class PrefsStore {
public:
    static constexpr std::chrono::milliseconds defaultBusyWait{2000};

    // An empty folder path keeps the store in memory only (tests, a data folder that
    // cannot be written). `busyWait` bounds every wait for another process's lock.
    explicit PrefsStore(const std::filesystem::path& dataDir, std::chrono::milliseconds busyWait = defaultBusyWait);
    ~PrefsStore();   // flushes
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A value stored with the other type reads as the default.
    std::int32_t getInt(const std::string& key, std::int32_t fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, std::int32_t value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    // The stored value as text, or "<absent>" (the headless inspector).
    std::string printed(const std::string& key) const;
    // Every key and its value, in key order (a recording keeps the store it started from).
    using Value = std::variant<std::int32_t, std::string>;
    std::vector<std::pair<std::string, Value>> entries() const { return {values_.begin(), values_.end()}; }
    // Commits all changes since the last flush. False (and logged) if the disk refused.
    bool flush();
    // After a refused flush, flushes again once a few seconds have passed (every frame).
    void retry();
    // Why progress cannot be kept, in the player's words ("the disk is full"); empty while
    // the store can be written. Set at open or by the first refused flush; cleared when a
    // flush goes through again.
    const std::string& cannotSave() const { return cannotSave_; }
    // Keys changed since the last flush that went through.
    std::vector<std::string> unsaved() const { return {dirty_.begin(), dirty_.end()}; }

    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return db_ != nullptr; }
    // Another process held the store locked for longer than the wait: nothing was read and
    // nothing will be written; the store runs in memory.
    bool locked() const { return locked_; }

private:
    enum class Opened { healthy, locked, unreadable, unwritable };
    Opened open();           // what is wrong, when something is, in problem_
    int check(std::string& what);   // the file's integrity and shape; an SQLite result code
    int readAll();           // an SQLite result code
    void moveAside(const std::string& problem);
    void closeDb();
    std::string folderRefusal() const;   // why the folder takes no journal; empty if it does
    std::string fileRefusal() const;     // why the file cannot be written; empty if it can

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::chrono::milliseconds busyWait_;
    bool locked_ = false;
    std::string problem_;
    std::string cannotSave_;
    std::chrono::steady_clock::time_point lastTry_{};
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
};

}  // namespace rollway
