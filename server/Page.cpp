/*
 * Builds the leaderboard's HTML page on the server and holds the script that keeps it current in
 * the browser. leaderboardPage starts from the fixed head, which leaves the body, main and card
 * section open, then appends tabs, rows and the player's own line from the view and closes what
 * the head opened. The script later rebuilds the same rows from /board.json, finding its places by
 * the ids rows, empty, board and me and by data-period. Markup, ids and classes therefore exist
 * twice, and a change to one copy needs the same change in the other.
 */
#include "Page.h"

#include "Http.h"

namespace rollway::server {
namespace {

// The menu's look: the blue sky, the gold title, dark rounded cards, DejaVu Sans.
constexpr const char* head = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, viewport-fit=cover">
<title>Rollway - top players</title>
<style>
*{box-sizing:border-box}
html{background:#2a4f8f}
body{margin:0;min-height:100vh;font-family:"DejaVu Sans",Verdana,"Segoe UI",sans-serif;color:#fff;
background:linear-gradient(#1e3a6e,#3d6fc4 55%,#5b9bef)}
main{max-width:560px;margin:0 auto;padding:calc(36px + env(safe-area-inset-top)) calc(16px + env(safe-area-inset-right))
calc(28px + env(safe-area-inset-bottom)) calc(16px + env(safe-area-inset-left))}
h1{margin:0;text-align:center;font-size:clamp(44px,14vw,72px);font-weight:bold;letter-spacing:2px;color:#ffd23f;
text-shadow:0 4px 0 #0000004d}
.tagline{margin:4px 0 26px;text-align:center;font-size:18px;color:#ffffffcc}
.card{background:#1d2333f2;border-radius:22px;padding:18px 14px 10px;box-shadow:0 10px 30px #00000040}
.card h2{margin:0 0 10px;text-align:center;font-size:26px;color:#ffc933;letter-spacing:1px}
nav{display:flex;gap:8px;justify-content:center;margin:0 0 12px}
nav a{flex:1;max-width:170px;text-align:center;padding:9px 0;border-radius:18px;background:#ffffff14;color:#ffffffcc;
text-decoration:none;font-size:16px;font-weight:bold}
nav a.on{background:#ffc933;color:#1d2333}
table{width:100%;border-collapse:collapse;table-layout:fixed}
th{font-size:14px;color:#ffc933;text-align:left;padding:6px 8px;letter-spacing:1px}
td{padding:12px 8px;font-size:clamp(15px,4.6vw,19px);font-weight:bold;border-top:1px solid #ffffff14}
.rank{width:52px;text-align:center}
.score{width:40%;text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
th.score{text-align:right}
.name{overflow-wrap:anywhere;word-break:break-word;line-height:1.25}
.road{display:block;font-size:12px;font-weight:normal;color:#ffffff99;letter-spacing:1px;text-transform:uppercase}
.me{margin:12px 4px 4px;padding:10px 12px;border-radius:14px;background:#3a86ff33;text-align:center;font-size:17px}
.play{display:block;margin:18px auto 0;max-width:260px;text-align:center;padding:14px 0;border-radius:26px;
background:#2ec27e;color:#fff;font-size:22px;font-weight:bold;text-decoration:none;letter-spacing:1px}
@media (max-width:380px){td{padding:10px 4px}.rank{width:40px}td.rank span{min-width:28px}}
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

// The server has already drawn the rows, so the first fetch comes only after REFRESH_MS or a click
// on a tab. A failed or non-OK fetch is swallowed and leaves the old rows standing until the next
// tick. Names and roads go in through textContent, so they need no escaping here. A reply without
// a player field leaves the rank line as it is, while a null player turns it into the no-score
// text. A click also puts the tab's href in the address bar, so a reload keeps the chosen board.
constexpr const char* script = R"js("use strict";
// Refreshes the rows every few seconds without a reload, and flips the board in place.
(function () {
  var REFRESH_MS = 4000;
  var params = new URLSearchParams(location.search);
  var week = params.get("period") === "week";
  var player = params.get("player");
  function grouped(n) { return Number(n).toLocaleString("en-US"); }
  function cell(cls, text) {
    var td = document.createElement("td");
    td.className = cls;
    if (text !== null) td.textContent = text;
    return td;
  }
  function render(board) {
    var body = document.getElementById("rows");
    var empty = document.getElementById("empty");
    var table = document.getElementById("board");
    body.textContent = "";
    board.entries.forEach(function (e) {
      var rank = String(e.position + 1);
      var tr = document.createElement("tr");
      tr.className = "p" + rank;
      var r = cell("rank", null), badge = document.createElement("span");
      badge.textContent = rank;
      r.appendChild(badge);
      tr.appendChild(r);
      var name = cell(e.display_name ? "name" : "name unnamed", e.display_name || "no name yet");
      if (e.metadata && e.metadata.environment) {
        var road = document.createElement("span");
        road.className = "road";
        road.textContent = e.metadata.environment;
        name.appendChild(road);
      }
      tr.appendChild(name);
      tr.appendChild(cell("score", grouped(e.value)));
      body.appendChild(tr);
    });
    table.hidden = board.entries.length === 0;
    empty.hidden = board.entries.length !== 0;
    var me = document.getElementById("me");
    if (me && board.player !== undefined) {
      me.textContent = board.player ? "Your rank: " + grouped(board.player.position + 1) + " · best " +
        grouped(board.player.value) : "No score on this board yet";
    }
  }
  function refresh() {
    var q = "?period=" + (week ? "week" : "all_time") + (player ? "&player=" + encodeURIComponent(player) : "");
    fetch("/board.json" + q, {cache: "no-store"}).then(function (r) { return r.ok ? r.json() : null; })
      .then(function (board) { if (board) render(board); }).catch(function () {});
  }
  document.querySelectorAll("nav a").forEach(function (a) {
    a.addEventListener("click", function (ev) {
      ev.preventDefault();
      week = a.dataset.period === "week";
      document.querySelectorAll("nav a").forEach(function (b) { b.classList.toggle("on", b === a); });
      history.replaceState(null, "", a.href);
      refresh();
    });
  });
  setInterval(refresh, REFRESH_MS);
})();
)js";

}  // namespace

// Makes text fit for element content and for quoted attributes, as both kinds of quote are
// replaced: <b> becomes &lt;b&gt;. Bytes of multi-byte UTF-8 characters match no case and pass
// through whole. Apply it once per value, since a second pass would turn &lt; into &amp;lt; and
// show the entity to the reader.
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

// Puts a comma wherever the number of digits still to come is a multiple of three: for 1234567
// that is before index 1 (six left) and index 4 (three left), giving 1,234,567. The en-US format
// in the script gives the same look, so a refresh does not change how scores read.
std::string grouped(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Without i > 0, a length divisible by three would start with a comma, as in ,123,456.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    // The sign joins last so that it is not counted as a digit; counted, -123456 would come out as
    // -,123,456.
    return value < 0 ? "-" + out : out;
}

// The view points at a constant with static storage, so it stays valid for the whole run and the
// caller owns nothing.
std::string_view boardScript() { return script; }

std::string leaderboardPage(const PageView& view) {
    std::string page = head;
    // Encoded for the URL first, then escaped for the attribute; the joining ampersand is written
    // as an entity for the same reason. A player "a b" gives &amp;player=a%20b, and no player
    // leaves the links with the period alone.
    std::string who = view.player ? "&amp;player=" + escapeHtml(encodeUrl(*view.player)) : "";
    // Real links, so the tabs also work without the script, which otherwise intercepts the click
    // and reads data-period.
    page += "<nav><a href=\"/?period=week" + who + "\" data-period=\"week\"" + (view.week ? " class=\"on\"" : "") +
            ">This week</a><a href=\"/?period=all_time" + who + "\" data-period=\"all_time\"" +
            (view.week ? "" : " class=\"on\"") + ">All time</a></nav>\n";
    // The empty notice and the table are both written every time, with one of them hidden, because
    // the script only flips their hidden flags and creates neither.
    page += std::string("<p class=\"empty\" id=\"empty\"") + (view.top.empty() ? "" : " hidden") +
            ">No scores yet. Be the first!</p>\n";
    page += std::string("<table id=\"board\"") + (view.top.empty() ? " hidden" : "") +
            ">\n<thead><tr><th class=\"rank\">#</th><th>PLAYER</th><th class=\"score\">SCORE</th></tr></thead>\n"
            "<tbody id=\"rows\">\n";
    for (const auto& e : view.top) {
        // Positions count from zero: position 0 shows as 1 and gets class p1, and the stylesheet
        // colours the badges of p1 to p3. The rank comes from the entry, not from its place in the
        // loop.
        std::string rank = std::to_string(e.position + 1);
        page += "<tr class=\"p" + rank + "\"><td class=\"rank\"><span>" + rank + "</span></td>";
        std::string road = e.environment.empty() ? "" : "<span class=\"road\">" + escapeHtml(e.environment) + "</span>";
        // A missing name and an empty one look the same, which matches the script's truth test on
        // display_name. The road sits inside the name cell in both cases.
        if (e.displayName && !e.displayName->empty())
            page += "<td class=\"name\">" + escapeHtml(*e.displayName) + road + "</td>";
        else
            page += "<td class=\"name unnamed\">no name yet" + road + "</td>";
        page += "<td class=\"score\">" + grouped(e.value) + "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
    // The line exists only when the page was asked for with a player; the script checks for it
    // before writing. A player without a rank gets the no-score text instead.
    if (view.player) {
        page += "<p class=\"me\" id=\"me\">";
        page += view.rank ? "Your rank: " + grouped(view.rank->position + 1) + " &middot; best " + grouped(view.rank->value)
                          : std::string("No score on this board yet");
        page += "</p>\n";
    }
    // Closes the card that the head opened, so the play link and the footer stand below it.
    page += "</section>\n";
    if (view.playLink) page += "<a class=\"play\" href=\"/play/\">PLAY ROLLWAY</a>\n";
    // The script tag comes after the markup because the script looks up the tabs as soon as it
    // runs; loaded in the head it would find none, and each click would reload the page.
    page += "<footer>The ten best scores, refreshed every few seconds.</footer>\n</main>\n"
            "<script src=\"/board.js\"></script>\n</body>\n</html>\n";
    return page;
}

}  // namespace rollway::server
