#include "platform/store/KeptCopy.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace rollway {
namespace {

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

}  // namespace

std::filesystem::path keepAside(const std::filesystem::path& file, std::error_code& ec) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(stamp) + (n > 1 ? "-" + std::to_string(n) : std::string());
        int err = renameNoReplace(file, aside);
        ec = std::error_code(err, std::generic_category());
        if (err != EEXIST || n == 1000) break;
    }
    if (ec) return {};
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::error_code ignored;
        if (std::filesystem::exists(side, ignored)) renameNoReplace(side, sideAside);
    }
    return aside;
}

}  // namespace rollway
