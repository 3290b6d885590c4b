#pragma once
// The environments a run can roll in, in the catalogue's order: the index is the one the
// catalogue stores ("selected_item_index") and the track's lists follow; the name is the
// one stored as "selected_env" and logged.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace rollway {

inline constexpr std::array<const char*, 5> environmentNames = {"city", "desert", "snow", "jungle", "train"};

// An environment's place ("city" 0 … "train" 4); nullopt for any other name.
constexpr std::optional<std::size_t> environmentIndex(std::string_view name) {
    for (std::size_t i = 0; i < environmentNames.size(); ++i)
        if (name == environmentNames[i]) return i;
    return std::nullopt;
}

constexpr std::size_t environmentCount() { return environmentNames.size(); }

}  // namespace rollway
