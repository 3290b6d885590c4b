#pragma once
// A store file the game cannot use is the player's all the same: it is moved aside as
// FILE.corrupt-<time> (or -<time>-2, -3, ... when a copy from the same second is kept
// already), never deleted and never over a kept copy, not even another process's. Its
// journal, write-ahead log and shared-memory files go with it, so none is played into the
// fresh store made in its place.

#include <filesystem>
#include <system_error>

namespace rollway {

// The kept copy's path; empty, with the system's reason in `ec`, when the file could not be moved.
std::filesystem::path keepAside(const std::filesystem::path& file, std::error_code& ec);

}  // namespace rollway
