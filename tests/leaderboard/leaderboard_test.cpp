// The leaderboard's rules over a real SQLite store: logins, names in any case, the best-of
// statistic, and the windows a player reads (the top, the rows around the player's own).

#include <gtest/gtest.h>

#include "leaderboard/Leaderboard.h"
#include "leaderboard/SqliteStore.h"
#include "server/support/ServerProcess.h"

namespace rollway::leaderboard {
namespace {

// Runs Leaderboard over a SqliteStore whose file lies in a temporary directory, made anew for each
// test. Accounts come from login, and the id it returns is what rename, post and around work on;
// find and top read the board without one. Positions count from 0 at the highest value. The last
// test builds its own stores instead of using the fixture, because it has to close one and open
// the same file again.
struct Board : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the directory is there before
    // the store opens its file, and the store lasts as long as the board that uses it.
    test::TempDir dir;
    SqliteStore store{dir.file("board.db")};
    Leaderboard board{store};

    // Accounts "p0".."p<n-1>" posting n, n-1, ..., 1: p<i> stands at position i.
    std::vector<AccountId> ranked(int n) {
        std::vector<AccountId> ids;
        for (int i = 0; i < n; ++i) {
            auto a = board.login("p" + std::to_string(i), true);
            board.rename(a->id, "player" + std::to_string(i));
            // With n = 12, p0 posts 12 and p11 posts 1. No two values are equal, so the order
            // never depends on how ties are broken.
            board.post(a->id, n - i);
            ids.push_back(a->id);
        }
        return ids;
    }
};

TEST_F(Board, ALoginFindsTheSameAccountAndCreatesOnlyWhenAsked) {
    // Must come before the creating login: it shows that an unknown identifier is not found while
    // creation is off.
    EXPECT_FALSE(board.login("device-1", false));
    auto first = board.login("device-1", true);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->displayName);
    auto again = board.login("device-1", false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, first->id);
    EXPECT_FALSE(board.login("", true)) << "an empty identifier is refused";
    EXPECT_FALSE(board.login(std::string(200, 'x'), true)) << "so is one past 128 bytes";
}

// The steps build on each other. Bob is refused while ann holds the name in some case, and gets it
// only after she moves to "Tyre", which frees the old one.
TEST_F(Board, ANameIsTheSameInAnyCaseAndItsOwnerMayRecaseIt) {
    auto ann = board.login("ann", true)->id;
    auto bob = board.login("bob", true)->id;
    EXPECT_EQ(board.rename(ann, "Rolly").outcome, Rename::renamed);
    EXPECT_EQ(board.find("rOLLY"), "Rolly") << "a lookup in another case finds the name as registered";
    EXPECT_EQ(board.rename(bob, "ROLLY").outcome, Rename::taken);
    EXPECT_EQ(board.rename(ann, "ROLLY").outcome, Rename::renamed) << "the owner's own name in another case";
    EXPECT_EQ(board.find("rolly"), "ROLLY");
    auto bad = board.rename(bob, "ab");
    EXPECT_EQ(bad.outcome, Rename::invalid);
    EXPECT_EQ(bad.fault, NameFault::tooShort);
    EXPECT_FALSE(board.find("ab")) << "a name the rules refuse is never found";
    EXPECT_EQ(board.rename(ann, "Tyre").outcome, Rename::renamed);
    EXPECT_EQ(board.rename(bob, "Rolly").outcome, Rename::renamed) << "a name given up is free again";
}

// The posts go to one account in turn, so each row starts from the value kept by the row before.
// Equalling the best is no improvement. The last row would catch a comparison made by 32-bit
// subtraction: INT32_MIN minus INT32_MAX wraps round to 1, which looks like a gain.
TEST_F(Board, TheStatisticKeepsThePlayersBest) {
    auto id = board.login("ann", true)->id;
    struct Post {
        std::int32_t value;
        std::int32_t kept;
        bool improved;
    } posts[] = {{500, 500, true}, {300, 500, false}, {500, 500, false}, {800, 800, true},
                 {INT32_MAX, INT32_MAX, true}, {INT32_MIN, INT32_MAX, false}};
    for (const auto& p : posts) {
        SCOPED_TRACE(p.value);
        Best best = board.post(id, p.value);
        EXPECT_EQ(best.value, p.kept);
        EXPECT_EQ(best.improved, p.improved);
    }
}

TEST_F(Board, TheRowsAroundAPlayerStayOnTheBoard) {
    auto ids = ranked(12);
    // The expected window starts (count - 1) / 2 rows above the player and is then shifted to stay
    // within the 12 rows. Position 5 with 5 rows starts at 5 - 2 = 3; position 11 would start at
    // 9, but only 7 leaves room for five rows.
    struct Case {
        int position;
        int count;
        std::int64_t first;
        std::size_t rows;
    } cases[] = {
        {5, 5, 3, 5},     // two above, two below
        {5, 4, 4, 4},     // one above, two below
        {0, 5, 0, 5},     // the best: all below
        {1, 5, 0, 5},
        {11, 5, 7, 5},    // the last: all above
        {10, 5, 7, 5},
        {6, 1, 6, 1},     // only the player
        {3, 100, 0, 12},  // more asked than there are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position) + ", " + std::to_string(c.count) + " rows");
        AroundMe around = board.around(ids[std::size_t(c.position)], c.count);
        ASSERT_EQ(around.position, c.position);
        // Has to stop the test on a mismatch, since front() on an empty list below would be
        // undefined.
        ASSERT_EQ(around.entries.size(), c.rows);
        EXPECT_EQ(around.entries.front().position, c.first);
        for (std::size_t i = 0; i < around.entries.size(); ++i) {
            EXPECT_EQ(around.entries[i].position, c.first + std::int64_t(i));
            // Names can be worked out from positions because ranked() puts player<i> at position
            // i.
            EXPECT_EQ(around.entries[i].displayName, "player" + std::to_string(c.first + std::int64_t(i)));
        }
    }
    auto newcomer = board.login("new", true)->id;
    AroundMe none = board.around(newcomer, 5);
    EXPECT_FALSE(none.position) << "a player who never posted has no place";
    EXPECT_TRUE(none.entries.empty());
}

TEST_F(Board, TopReadsAreHeldToAHundredRows) {
    ranked(3);
    EXPECT_EQ(board.top(0, 1000).size(), 3u);
    EXPECT_EQ(board.top(0, 0).size(), 1u) << "at least one row is read";
    // A negative start reads from the top. In the next line, 3 is one past the last position, 2,
    // and gives an empty list and not an error.
    EXPECT_EQ(board.top(-5, 2).front().position, 0);
    EXPECT_TRUE(board.top(3, 10).empty());
}

// A page has no writer thread: each write commits on the spot, in the caller's thread. The
// board plays the same, and what it wrote is in the file when the store is opened again.
TEST(PageBoard, WritesCommittedOnTheSpotAreOnTheBoardAndInTheFile) {
    test::TempDir dir;
    // Declared outside the block so that the ids outlive the first store and can be compared with
    // what the file gives back.
    AccountId ann = 0, bob = 0;
    {
        SqliteStore store{dir.file("board.db"), SqliteStore::Writes::onTheSpot};
        Leaderboard board{store};
        ann = board.login("ann", true)->id;
        bob = board.login("bob", true)->id;
        EXPECT_EQ(board.rename(ann, "Rolly").outcome, Rename::renamed);
        EXPECT_EQ(board.rename(bob, "ROLLY").outcome, Rename::taken);
        EXPECT_EQ(board.rename(bob, "Tyre").outcome, Rename::renamed);
        EXPECT_TRUE(board.post(ann, 300).improved);
        EXPECT_TRUE(board.post(bob, 500).improved);
        EXPECT_FALSE(board.post(bob, 200).improved);
        // Bob's 500 stands above ann's 300, so she is at position 1, the second row.
        EXPECT_EQ(board.around(ann, 5).position, 1);
    }
    SqliteStore store{dir.file("board.db")};
    Leaderboard board{store};
    // Creation is off, so the account can only come from the file, and it must have kept its id.
    EXPECT_EQ(board.login("ann", false)->id, ann);
    EXPECT_EQ(board.find("rolly"), "Rolly");
    auto top = board.top(0, 10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].displayName, "Tyre");
    EXPECT_EQ(top[0].value, 500);
    EXPECT_EQ(top[1].displayName, "Rolly");
    EXPECT_EQ(top[1].value, 300);
}

}  // namespace
}  // namespace rollway::leaderboard
