#pragma once
// The public leaderboard page: the top ten in the game's colours, readable on a phone, in
// one HTML page with one small script of its own (/board.js) and nothing loaded from
// elsewhere. The page as served is whole without the script; the script refreshes the rows
// every few seconds from /board.json without a reload and flips "This week / All time".
// Every name is escaped (and set as text by the script), so a name is always the text it is.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/Leaderboard.h"

namespace rollway::server {

struct PageView {
    std::vector<leaderboard::Entry> top;
    bool week = false;                          // this week's board, else all time's
    std::optional<std::string> player;          // ?player=NAME: the player who came from the game
    std::optional<leaderboard::Entry> rank;     // that player's row, when on the board
    bool playLink = false;                      // the server serves the game at /play/
};

std::string leaderboardPage(const PageView& view);

// The page's script, served at /board.js.
std::string_view boardScript();

// 1234567 as "1,234,567".
std::string grouped(std::int64_t value);

// `text` with & < > " ' written as HTML character references.
std::string escapeHtml(std::string_view text);

}  // namespace rollway::server
