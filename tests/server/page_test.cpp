// The public leaderboard page: the top ten, ranked, every name shown as the text it is; and
// the same page from a running server in a real browser (headless Chromium), whose
// screenshot is the README's picture (ROLLWAY_PAGE_SHOT=docs/leaderboard-page.png keeps it).

#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "Page.h"
#include "server/support/ApiClient.h"
#include "server/support/ServerProcess.h"

namespace rollway::test {
namespace {

using leaderboard::Entry;

TEST(Page, EscapesEveryCharacterThatCouldBeMarkup) {
    // The "&amp;" row shows that text which already looks escaped is escaped again, so the reader
    // sees exactly what was typed. Letters and emoji outside ASCII pass through unchanged.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"<b>x</b>", "&lt;b&gt;x&lt;/b&gt;"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"\"quoted\"", "&quot;quoted&quot;"},
        {"it's", "it&#39;s"},
        {"&amp;", "&amp;amp;"},
        {"Zoë 🛞", "Zoë 🛞"},
    };
    for (const auto& c : cases) EXPECT_EQ(server::escapeHtml(c.text), c.shown) << c.text;
}

TEST(Page, ListsTheRowsNumberedFromOneWithNamesAsText) {
    server::PageView view;
    // Ranks in an Entry count from 0 and the page adds one, so these rows show 1, 2 and 3. The
    // second has no name and no road.
    view.top = {Entry{0, "<script>alert(1)</script>", 1234567, "city"}, Entry{1, std::nullopt, 800, ""},
                Entry{2, "Rolly", 700, "snow"}};
    std::string page = server::leaderboardPage(view);
    // The bare tag can be searched for although the page has a script of its own, because that one
    // carries a src attribute and so never reads "<script>".
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    auto first = page.find("<span>1</span>"), second = page.find("<span>2</span>"), third = page.find("<span>3</span>");
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(page.find("no name yet"), std::string::npos) << "an account without a name";
    EXPECT_NE(page.find(">1,234,567<"), std::string::npos) << "thousands separated";
    EXPECT_NE(page.find("<span class=\"road\">snow</span>"), std::string::npos) << "the road of the run";
    EXPECT_NE(page.find("<script src=\"/board.js\"></script>"), std::string::npos) << "the one script, our own";
    EXPECT_EQ(page.find("/play/"), std::string::npos) << "no game served, no link to it";
    EXPECT_EQ(page.find("id=\"me\""), std::string::npos) << "no player, no rank line";
    EXPECT_NE(page.find("class=\"on\">All time"), std::string::npos);
    EXPECT_NE(server::leaderboardPage({}).find("No scores yet"), std::string::npos);
}

TEST(Page, ShowsThePlayersRankTheWeekAndTheWayToTheGame) {
    server::PageView view;
    view.week = true;
    view.player = "Zo\u00eb & co";
    // Rank 41,999 counted from 0 is shown as 42,000.
    view.rank = Entry{41'999, "Zo\u00eb & co", 15'300, ""};
    view.playLink = true;
    std::string page = server::leaderboardPage(view);
    EXPECT_NE(page.find("Your rank: 42,000 &middot; best 15,300"), std::string::npos);
    EXPECT_NE(page.find("class=\"on\">This week"), std::string::npos);
    // The name is encoded for a URL: ë becomes its two UTF-8 bytes %C3%AB, the space %20 and the
    // ampersand %26, so it cannot start another parameter. The ampersand between the parameters is
    // escaped for HTML instead.
    EXPECT_NE(page.find("href=\"/?period=all_time&amp;player=Zo%C3%AB%20%26%20co\""), std::string::npos)
        << "the switch keeps the player";
    EXPECT_NE(page.find("href=\"/play/\""), std::string::npos);
    // The player stays set and only the rank goes, so the line about them remains with another
    // text.
    view.rank.reset();
    EXPECT_NE(server::leaderboardPage(view).find("No score on this board yet"), std::string::npos);
}

// The rows stand at the edges: 999 takes no comma and 1000 the first, and the minus sign is not
// counted as a digit, so -1234 gives "-1,234".
TEST(Page, GroupsThousands) {
    struct Case {
        std::int64_t value;
        const char* shown;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {2147483647, "2,147,483,647"}, {-1234, "-1,234"}};
    for (const auto& c : cases) EXPECT_EQ(server::grouped(c.value), c.shown);
}

// chromium on PATH, or empty.
std::string findChromium() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    // Walks the entries between colons; the first executable match wins. With "/usr/bin:/bin" `at`
    // is 0, then 9, then 14, past the length of 13, which ends the loop. An empty entry gives
    // "/chromium".
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(at, end - at) + "/chromium";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return "";
}

// Headless Chromium on `url` with a profile of its own and `extra` (what to do).
Finished chromium(const std::string& binary, const TempDir& dir, const std::string& profile,
                  std::vector<std::string> extra, const std::string& url) {
    std::vector<std::string> argv{binary, "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                  "--user-data-dir=" + dir.file(profile)};
    if (::geteuid() == 0) argv.push_back("--no-sandbox");   // Chromium's sandbox refuses root
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(url);
    return runCommand(argv, 60s);
}

TEST(PageInABrowser, ShowsTheRankedRowsWithMarkupAsText) {
    std::string binary = findChromium();
    if (binary.empty()) GTEST_SKIP() << "chromium is not on PATH (scripts/setup installs it)";
    TempDir dir;
    ServerProcess server({"--db", dir.file("board.db"), "--rate-limit", "0"});
    ASSERT_NE(server.port(), 0) << server.output();
    ApiClient api(server.port());
    // Listed from the highest score down: the loop over the page's rows takes this order as the
    // expected one, so a new player must go in at the right place. Six fit in the page's top ten.
    const std::pair<const char*, int> players[] = {{"TyreKing", 4210}, {"<b>x</b>", 3875}, {"Zoë", 3020},
                                                   {"Desert Fox", 2650}, {"snowdrift", 1990}, {"Rolly", 1200}};
    for (const auto& [name, score] : players) {
        std::string ticket = api.login(std::string("device-") + name);
        ASSERT_EQ(api.rename(ticket, name).status, 200);
        ASSERT_EQ(api.postScore(ticket, score).status, 200);
    }
    std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";

    // --dump-dom prints the document as the browser parsed it, so an escaped name here proves it
    // became text; as markup it would come out as a real <b> element.
    Finished dom = chromium(binary, dir, "dom-profile", {"--dump-dom"}, url);
    ASSERT_EQ(dom.status, 0) << dom.output;
    EXPECT_NE(dom.output.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos) << "the name shows as the text it is";
    EXPECT_EQ(dom.output.find("<b>x</b>"), std::string::npos) << "the name became markup";
    std::size_t last = 0;
    for (const auto& [name, score] : players) {
        // Joins name and score so that a score in another player's row does not match. Names with
        // quotes would not be found: escapeHtml turns them into entities, while the browser writes
        // them plainly in text.
        std::string row = server::escapeHtml(name) + "</td><td class=\"score\">" + server::grouped(score);
        std::size_t at = dom.output.find(row);
        ASSERT_NE(at, std::string::npos) << "no row for " << name;
        EXPECT_GT(at, last) << name << " is out of order";
        last = at;
    }

    // A variable that is set but empty counts as unset, and the picture then goes to the test's
    // own folder.
    const char* keep = std::getenv("ROLLWAY_PAGE_SHOT");
    std::string shot = keep && *keep ? std::string(keep) : dir.file("page.png");
    Finished taken = chromium(binary, dir, "shot-profile",
                              {"--window-size=540,960", "--hide-scrollbars", "--screenshot=" + shot}, url);
    ASSERT_EQ(taken.status, 0) << taken.output;
    int w = 0, h = 0, channels = 0;
    // The 3 asks for RGB whatever the file holds, so the loop below can step three bytes a pixel;
    // `channels` gets the file's own count.
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "the screenshot is not a PNG: " << taken.output;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // The picture holds the page, not a blank or error page: many colours, and the title's gold.
    std::set<int> colours;
    int gold = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + 3 * i;
        // Packs a pixel into one number so the set counts distinct colours: 255, 200, 50 becomes
        // 16762930, and also passes as gold below. White does not, its green and blue being too
        // high.
        colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        if (p[0] > 230 && p[1] > 190 && p[1] < 225 && p[2] < 90) ++gold;
    }
    stbi_image_free(pixels);
    // A blank page would give a single colour. The gold needed is about 0.4% of the 518,400
    // pixels.
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(gold, 2000) << "no gold title in the picture";
    EXPECT_EQ(server.stop().status, 0);
}

}  // namespace
}  // namespace rollway::test
