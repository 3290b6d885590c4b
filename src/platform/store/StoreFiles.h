#pragma once
// What the store's files need of the machine that keeps them. A desktop keeps them on its
// disk (StoreFilesDesktop.cpp); a page keeps them in memory and has the browser copy them
// to IndexedDB (platform/web/StoreFilesPage.cpp).

#include <filesystem>

namespace rollway::storeFiles {

// Renames `from` to `to` unless `to` exists; 0 or the system's error number (EEXIST).
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// After a flush: what was written outlasts the program. Main thread.
void persist();

}  // namespace rollway::storeFiles
