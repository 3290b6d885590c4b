#pragma once
// The device-unique identifier: a random UUID (version 4) made the first time the game runs
// and kept in the data folder ("device_id"), so every later launch reports the same one.
// Without a data folder (or one that cannot be written) the id lasts for this run only.

#include <filesystem>
#include <string>

namespace rollway {

class DeviceId {
public:
    // Reads the id kept in `dataDir`, or makes one and keeps it there. A kept file that is
    // not a UUID is replaced. Logs (main thread) when the id cannot be kept.
    static std::string load(const std::filesystem::path& dataDir);
    // A fresh random UUID v4, lower case: "xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx".
    static std::string make();
    static bool isUuid(const std::string& text);
    static constexpr const char* fileName = "device_id";
};

}  // namespace rollway
