#pragma once
// Where the desktop window was and how big, kept in the data folder ("window.json") so the
// next launch opens it there. The size is the windowed one even while fullscreen, so that
// leaving fullscreen comes back to it. A file that cannot be read or makes no sense is
// ignored with a log line naming it and what is wrong; the window then opens as it would
// on a first launch. Main thread only.

#include <filesystem>
#include <optional>
#include <string>

namespace rollway {

struct WindowPlace {
    int x = 0, y = 0;            // the window's top-left corner on the desktop, in points
    int width = 0, height = 0;   // its size in points, windowed
    bool fullscreen = false;

    static constexpr int smallest = 64, largest = 8192;   // sizes outside are refused
    static constexpr const char* fileName = "window.json";

    // The place kept in `dataDir`; nullopt when there is none (quietly) or it is bad (logged).
    static std::optional<WindowPlace> load(const std::filesystem::path& dataDir);
    // Keeps it in `dataDir`; false (and logged) when the file cannot be written.
    bool save(const std::filesystem::path& dataDir) const;
    // The place read from a file's text; nullopt with the reason in `why`.
    static std::optional<WindowPlace> parse(const std::string& text, std::string& why);

    bool operator==(const WindowPlace&) const = default;
};

}  // namespace rollway
