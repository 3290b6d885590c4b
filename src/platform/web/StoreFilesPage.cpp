#include "platform/store/StoreFiles.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "platform/web/Browser.h"

namespace rollway::storeFiles {

int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // One page holds the store (a Web Lock) and has one thread: nothing comes between the look and the rename.
    if (::access(to.c_str(), F_OK) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The file lives in memory until the page copies it to IndexedDB.
void persist() { browser::persistDataFolder(); }

}  // namespace rollway::storeFiles
