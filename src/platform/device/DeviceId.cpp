/*
 * Keeps one random id per data folder. load() takes the first line of the kept file if isUuid
 * accepts it; otherwise it calls make() and stores the result through a temporary file. A failure
 * to store is only logged, and the new id is returned all the same.
 */
#include "platform/device/DeviceId.h"

#include <array>
#include <cctype>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/core/Log.h"

namespace rollway {

std::string DeviceId::make() {
    std::random_device entropy;   // the kernel's random source
    std::array<unsigned char, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 4) {
        unsigned v = entropy();
        for (std::size_t k = 0; k < 4; ++k) b[i + k] = (unsigned char)(v >> (8 * k));
    }
    // The high half of byte 6 becomes 4: 0xab turns into 0x4b.
    b[6] = (unsigned char)((b[6] & 0x0f) | 0x40);   // version 4
    b[8] = (unsigned char)((b[8] & 0x3f) | 0x80);   // RFC 4122 variant
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Dashes go before bytes 4, 6, 8 and 10; at two digits a byte they land at positions 8,
        // 13, 18 and 23, where isUuid looks for them.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(hex[b[i] >> 4]);
        out.push_back(hex[b[i] & 15]);
    }
    return out;
}

// Checks the shape only: either letter case and any version digit pass.
bool DeviceId::isUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit((unsigned char)s[i])) return false;
    }
    return true;
}

std::string DeviceId::load(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return make();
    const std::filesystem::path file = dataDir / fileName;
    {
        std::ifstream in(file);
        std::string kept;
        if (in && std::getline(in, kept) && isUuid(kept)) return kept;
    }
    std::string id = make();
    // Written aside and renamed: a crash leaves the old file or the new one, never half.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path part = dataDir / (std::string(fileName) + ".part");
    {
        std::ofstream out(part, std::ios::trunc);
        out << id << '\n';
        out.flush();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    // Runs only if the folder and the write both succeeded, and after the block above has closed
    // the stream.
    if (!ec) std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        Log::info("Device: cannot keep the device id in " + file.string() + "; using one for this run");
    }
    return id;
}

}  // namespace rollway
