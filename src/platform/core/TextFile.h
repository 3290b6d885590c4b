#pragma once
// Reads a whole file the game was pointed at (a scene, a template, a script) and, when it
// cannot, says what is really in the way: nothing there, a folder where the file should be,
// or the system's reason.

#include <filesystem>
#include <optional>
#include <string>

namespace rollway {

// The file's bytes, or nullopt with the reason in `why`: "it does not exist", "it is a
// folder, not a file", "it is not a regular file", "it is larger than N bytes" (more than
// `limit`) or the system's own words.
std::optional<std::string> readTextFile(const std::filesystem::path& file, std::string& why,
                                        std::size_t limit = std::size_t(-1));

}  // namespace rollway
