#pragma once
// Test support: another process holding a preferences store locked, as a second copy of
// the game in the middle of a write would. A forked child opens the file with SQLite,
// takes the exclusive lock and keeps it until release() (or the object goes).

#include <filesystem>
#include <sys/types.h>

namespace rollway::test {

class StoreLock {
public:
    // Returns once the child holds the lock; held() is false if it could not take it.
    explicit StoreLock(const std::filesystem::path& file);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool held() const { return held_; }
    // Lets the lock go and waits for the child to end.
    void release();

private:
    pid_t child_ = -1;
    int release_ = -1;   // the write end: closing it tells the child to let go
    bool held_ = false;
};

}  // namespace rollway::test
