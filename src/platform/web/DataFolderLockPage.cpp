#include "platform/store/DataFolderLock.h"

namespace rollway {

// The page holds its folder with a Web Lock (web/): there is no file to lock here.
DataFolderLock::DataFolderLock(const std::filesystem::path&) {}

}  // namespace rollway
