/*
 * Forks a child that takes SQLite's exclusive lock on a file and keeps it. The child answers over
 * one pipe with a single byte, then blocks on a second pipe until release() closes the other end.
 */
#include "support/StoreLock.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rollway::test {

StoreLock::StoreLock(const std::filesystem::path& file) {
    int ready[2], hold[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(hold) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        sqlite3* db = nullptr;
        // BEGIN EXCLUSIVE takes the lock at once, not at the first write.
        char ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
                      ? 'y'
                      : 'n';
        (void)!::write(ready[1], &ok, 1);
        char c;
        while (::read(hold[0], &c, 1) > 0) {}   // until the parent closes its end
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    release_ = hold[1];
    // If the child dies without an answer, read returns 0 and this 'n' stands.
    char ok = 'n';
    if (child_ > 0 && ::read(ready[0], &ok, 1) == 1) held_ = ok == 'y';
    ::close(ready[0]);
}

StoreLock::~StoreLock() { release(); }

void StoreLock::release() {
    // The close must come before waitpid: the child waits for it, and waitpid would otherwise not
    // return.
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
    held_ = false;
}

}  // namespace rollway::test
