/*
 * Reads and writes the window's place as a small JSON file. load() passes the file's text to
 * parse(), which checks each value before the place is accepted, and logs the reason when it is
 * refused. save() writes the same keys that parse() looks for, so the two must change together.
 */
#include "platform/window/WindowPlace.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"

namespace rollway {

std::optional<WindowPlace> WindowPlace::parse(const std::string& text, std::string& why) {
    // The last argument turns exceptions off: bad text gives a discarded value, which is tested
    // next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    WindowPlace p;
    // Sets `out` only for a whole number in range, so 540.0 is refused. The calls below are joined
    // with ||, so `why` names the first bad field.
    auto integer = [&](const char* key, int& out, int lo, int hi) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) {
            why = std::string("\"") + key + "\" is missing or not a whole number";
            return false;
        }
        // Read wider than int, so that 5000000000 fails the range test instead of being cut down
        // first.
        auto v = it->get<long long>();
        if (v < lo || v > hi) {
            why = std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " + std::to_string(lo) + " .. " +
                  std::to_string(hi);
            return false;
        }
        out = int(v);
        return true;
    };
    // A desktop reaches no further than a few screens either way.
    if (!integer("x", p.x, -4 * largest, 4 * largest) || !integer("y", p.y, -4 * largest, 4 * largest) ||
        !integer("width", p.width, smallest, largest) || !integer("height", p.height, smallest, largest))
        return std::nullopt;
    // Optional, unlike the four numbers: without the key the place is windowed, but a wrong type
    // refuses the whole file.
    if (auto it = j.find("fullscreen"); it != j.end()) {
        if (!it->is_boolean()) {
            why = "\"fullscreen\" is not true or false";
            return std::nullopt;
        }
        p.fullscreen = it->get<bool>();
    }
    return p;
}

std::optional<WindowPlace> WindowPlace::load(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return std::nullopt;
    std::filesystem::path file = dataDir / fileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // Stands if the file does not open; parse() replaces it when it fails.
    std::string why = "cannot be read";
    std::optional<WindowPlace> place = in ? parse(text.str(), why) : std::nullopt;
    if (!place) Log::info("window: [" + file.string() + "] " + why + "; the window opens at its usual place");
    return place;
}

bool WindowPlace::save(const std::filesystem::path& dataDir) const {
    if (dataDir.empty()) return false;
    std::filesystem::path file = dataDir / fileName;
    nlohmann::json j = {{"x", x}, {"y", y}, {"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    // Written beside and renamed over, so a crash never leaves half a file.
    std::filesystem::path part = file;
    part += ".part";
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    {
        // The inner block closes the file before the rename, which Windows can refuse for an open
        // file. If the folder could not be made, the open fails and flush() reports it.
        std::ofstream out(part, std::ios::trunc);
        out << j.dump() << "\n";
        if (!out.flush()) {
            Log::info("window: [" + file.string() + "] cannot be written; the window's place is not kept");
            return false;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        // Logged before the cleanup, because remove() overwrites `ec`.
        Log::info("window: [" + file.string() + "] cannot be written (" + ec.message() + "); the window's place is not kept");
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace rollway
