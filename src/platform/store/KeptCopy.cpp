/*
 * Renames a store file to the first free numbered name, then its side files to match, with renames
 * meant never to overwrite.
 */
#include "platform/store/KeptCopy.h"

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/store/StoreFiles.h"

namespace rollway {

using storeFiles::renameNoReplace;

std::filesystem::path keepAside(const std::filesystem::path& file, std::error_code& ec) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(stamp) + (n > 1 ? "-" + std::to_string(n) : std::string());
        int err = renameNoReplace(file, aside);
        ec = std::error_code(err, std::generic_category());
        // Only a taken name earns another number; success or any other error ends the loop, and a
        // thousandth clash leaves EEXIST in ec.
        if (err != EEXIST || n == 1000) break;
    }
    if (ec) return {};
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path sideAside = aside;
        // With stamp 5, prefs.db-wal becomes prefs.db.corrupt-5-wal, the name SQLite looks for
        // beside the kept copy.
        sideAside += suffix;
        std::error_code ignored;
        if (std::filesystem::exists(side, ignored)) renameNoReplace(side, sideAside);
    }
    return aside;
}

}  // namespace rollway
