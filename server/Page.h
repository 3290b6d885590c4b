#pragma once
// The public leaderboard page: the top ten as one self-contained HTML page in the game's
// colours, readable on a phone, with no script and nothing loaded from elsewhere. Every
// name is escaped, so a name is always shown as the text it is.

#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/LeaderboardStore.h"

namespace rollway::server {

std::string leaderboardPage(const std::vector<leaderboard::Entry>& top);

// `text` with & < > " ' written as HTML character references.
std::string escapeHtml(std::string_view text);

}  // namespace rollway::server
