#pragma once
// One game per data folder: an advisory lock (flock) on "rollway.lock" beside the store,
// held for the life of the object and let go by the kernel when the process ends however
// it ends. Two games on one folder would each flush over the other's progress. The page
// build holds its folder with a Web Lock instead.

#include <filesystem>
#include <string>

namespace rollway {

class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Another process holds the folder: nothing was touched.
    bool heldElsewhere() const { return heldElsewhere_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace rollway
