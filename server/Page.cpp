/*
 * Builds the public leaderboard as one HTML string: a constant head with the styles, a table or a
 * line for an empty board, and a constant tail. leaderboardPage() does no reading of its own and
 * shows the rows in the order it is given them. Display names pass through escapeHtml() on the way
 * in.
 */
#include "Page.h"

namespace rollway::server {
namespace {

// The menu's look: the blue sky, the gold title, dark rounded cards, DejaVu Sans.
constexpr const char* head = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Rollway - top players</title>
<style>
*{box-sizing:border-box}
html{background:#2a4f8f}
body{margin:0;min-height:100vh;font-family:"DejaVu Sans",Verdana,"Segoe UI",sans-serif;color:#fff;
background:linear-gradient(#1e3a6e,#3d6fc4 55%,#5b9bef)}
main{max-width:560px;margin:0 auto;padding:36px 16px 28px}
h1{margin:0;text-align:center;font-size:clamp(44px,14vw,72px);font-weight:bold;letter-spacing:2px;color:#ffd23f;
text-shadow:0 4px 0 #0000004d}
.tagline{margin:4px 0 26px;text-align:center;font-size:18px;color:#ffffffcc}
.card{background:#1d2333f2;border-radius:22px;padding:18px 14px 10px;box-shadow:0 10px 30px #00000040}
.card h2{margin:0 0 10px;text-align:center;font-size:26px;color:#ffc933;letter-spacing:1px}
table{width:100%;border-collapse:collapse;table-layout:fixed}
th{font-size:14px;color:#ffc933;text-align:left;padding:6px 8px;letter-spacing:1px}
td{padding:12px 8px;font-size:19px;font-weight:bold;border-top:1px solid #ffffff14}
.rank{width:52px;text-align:center}
.score{width:34%;text-align:right;font-variant-numeric:tabular-nums}
th.score{text-align:right}
.name{overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.unnamed{color:#ffffff66;font-weight:normal}
td.rank span{display:inline-block;min-width:34px;padding:4px 0;border-radius:17px;background:#ffffff1f}
tr.p1 td.rank span{background:#ffc933;color:#1d2333}
tr.p2 td.rank span{background:#c9d1dc;color:#1d2333}
tr.p3 td.rank span{background:#d98c4a;color:#1d2333}
.empty{text-align:center;color:#ffffffaa;padding:26px 0 30px;font-size:18px}
footer{margin-top:18px;text-align:center;font-size:14px;color:#ffffffb3}
</style>
</head>
<body>
<main>
<h1>ROLLWAY</h1>
<p class="tagline">roll the endless road</p>
<section class="card">
<h2>TOP PLAYERS</h2>
)";

// Closes the section and main elements that head leaves open, so the two have to be changed
// together. The footer's wording, ten scores and every second, rests on which rows the caller
// passes and how fresh they are.
constexpr const char* tail = R"(</section>
<footer>The ten best scores, updated every second.</footer>
</main>
</body>
</html>
)";

}  // namespace

// Works in one pass into a new string, so the & of a reference just written is not escaped again:
// "<b>" becomes "&lt;b&gt;". Bytes of multi-byte UTF-8 characters never equal one of the five and
// go through unchanged.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string leaderboardPage(const std::vector<leaderboard::Entry>& top) {
    std::string page = head;
    if (top.empty()) {
        page += "<p class=\"empty\">No scores yet. Be the first!</p>\n";
    } else {
        page += "<table>\n<thead><tr><th class=\"rank\">#</th><th>PLAYER</th><th class=\"score\">SCORE</th></tr></thead>\n"
                "<tbody>\n";
        for (const auto& e : top) {
            // Positions count from 0, ranks from 1. The rank also makes the row's class: position
            // 0 gives p1, which the styles colour, while p4 and later have no rule and keep the
            // plain badge.
            std::string rank = std::to_string(e.position + 1);
            page += "<tr class=\"p" + rank + "\"><td class=\"rank\"><span>" + rank + "</span></td>";
            // A missing name and an empty one look the same. The name is the only free text in a
            // row; rank and score are integers and need no escaping.
            if (e.displayName && !e.displayName->empty())
                page += "<td class=\"name\">" + escapeHtml(*e.displayName) + "</td>";
            else
                page += "<td class=\"name unnamed\">no name yet</td>";
            page += "<td class=\"score\">" + std::to_string(e.value) + "</td></tr>\n";
        }
        page += "</tbody>\n</table>\n";
    }
    page += tail;
    return page;
}

}  // namespace rollway::server
