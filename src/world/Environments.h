#pragma once
// The environments a run can roll in, in the catalogue's order: the index is the one the
// catalogue stores ("selected_item_index") and the track's lists follow; the name is the
// one stored as "selected_env" and logged.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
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

// The names in order for a reader, `between` each two and `last` before the last one:
// ", " and " or " make "city, desert, snow, jungle or train".
inline std::string environmentList(std::string_view between, std::string_view last) {
    std::string out;
    for (std::size_t i = 0; i < environmentNames.size(); ++i) {
        if (i > 0) out += i + 1 == environmentNames.size() ? last : between;
        out += environmentNames[i];
    }
    return out;
}

}  // namespace rollway
