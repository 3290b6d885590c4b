#include "platform/store/DataFolderLock.h"

#include <unistd.h>

// Taking the lock is the platform's: DataFolderLockDesktop.cpp, platform/web/DataFolderLockPage.cpp.

namespace rollway {

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace rollway
