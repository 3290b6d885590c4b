// The preferences store on disk: atomic flushes, types, and recovery from a bad file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <thread>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "support/StoreLock.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

// Runs PrefsStore against files in a temporary directory and checks what survives a flush, a
// destructor and a reopen. A persistence test writes through one store, lets its scope end so that
// the destructor commits, then opens the same directory again and reads. The recovery cases plant
// a bad prefs.db before the open and inspect the directory afterwards. The lock cases start from a
// file the fixture wrote and hold it with StoreLock while another store opens. Log checks note the
// history size first, so earlier messages don't count.
TEST(PrefsStore, WritesAreVisibleAtOnceAndReachDiskOnlyWhenFlushed) {
    TempDir dir;
    {
        PrefsStore store(dir.path());
        store.setInt("Coins", 5);
        store.setString("selected_env", "snow");
        EXPECT_EQ(store.getInt("Coins"), 5);
        EXPECT_TRUE(store.flush());
        store.setInt("Coins", 9);
        EXPECT_EQ(store.getInt("Coins"), 9);
        // A second connection sees only what was committed.
        PrefsStore reader(dir.path());
        EXPECT_EQ(reader.getInt("Coins"), 5);
        EXPECT_EQ(reader.getString("selected_env"), "snow");
    }
    PrefsStore after(dir.path());  // the destructor flushed on the way out
    EXPECT_EQ(after.getInt("Coins"), 9);
}

TEST(PrefsStore, AValueReadWithTheOtherTypeReadsAsTheDefault) {
    PrefsStore store({});
    store.setString("name", "tyre");
    store.setInt("HighScore", 12);
    // A mismatch is neither converted nor erased: the text stays stored, and the caller's -1 comes
    // back.
    EXPECT_EQ(store.getInt("name", -1), -1);
    EXPECT_EQ(store.getString("HighScore", "none"), "none");
    EXPECT_TRUE(store.hasKey("name"));
    EXPECT_FALSE(store.hasKey("Name"));  // keys are case-sensitive
    EXPECT_EQ(store.printed("HighScore"), "12");
    EXPECT_EQ(store.printed("missing"), "<absent>");
    store.setInt("name", 3);  // the last write decides the type
    EXPECT_EQ(store.getInt("name"), 3);
    EXPECT_EQ(store.getString("name"), "");
}

TEST(PrefsStore, ExtremeIntegersRoundTrip) {
    TempDir dir;
    {
        PrefsStore store(dir.path());
        store.setInt("min", INT32_MIN);
        store.setInt("max", INT32_MAX);
        // The length 3 keeps the embedded NUL; from a bare literal the string would stop at "a".
        // The quote and the SQL after it have to come back as plain data.
        store.setString("text", std::string("a\0b", 3) + "'; DROP TABLE prefs; --");
    }
    PrefsStore store(dir.path());
    EXPECT_EQ(store.getInt("min"), INT32_MIN);
    EXPECT_EQ(store.getInt("max"), INT32_MAX);
    EXPECT_EQ(store.getString("text"), std::string("a\0b", 3) + "'; DROP TABLE prefs; --");
}

struct BadFile {
    const char* name;
    std::string bytes;
};
// Names the case in test listings.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }


class UnreadableStore : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnreadableStore, IsMovedAsideAndTheGameStartsFresh) {
    Log::setEcho(false);
    TempDir dir;
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the store opens the file.
    std::ofstream(dir.path() / "prefs.db", std::ios::binary) << GetParam().bytes;
    std::size_t logStart = Log::history().size();
    {
        PrefsStore store(dir.path());
        // A bad file does not reduce the store to memory only: a new prefs.db takes its place, and
        // the reopen at the end reads 3 from it.
        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.hasKey("Coins"));
        store.setInt("Coins", 3);
    }
    EXPECT_TRUE(Log::containsSince("is unreadable", logStart));
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().find("prefs.db.corrupt-") == 0) {
            ++aside;
            std::ifstream in(e.path(), std::ios::binary);
            std::string kept((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(kept, GetParam().bytes);  // the player's old file is kept as it was
        }
    // Zero would mean the old file was lost or overwritten, more than one that it was set aside
    // repeatedly.
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(PrefsStore(dir.path()).getInt("Coins"), 3);
}

// The first 16 bytes are a valid SQLite signature, so a check of the signature alone would accept
// this file; the damage starts right after it.
std::string sqliteHeaderThenJunk() {
    std::string s = "SQLite format 3";
    s.push_back('\0');
    s += std::string(4096, '\x5a');
    return s;
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableStore,
                         ::testing::Values(BadFile{"Text", "this is not a database"},
                                           BadFile{"TruncatedHeader", sqliteHeaderThenJunk()}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Sorted because directory_iterator promises no order, and callers compare the result with a fixed
// list.
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class LockedStore : public ::testing::Test {
protected:
    // The store is local, so its destructor commits the 42 and lets go of the file before a test
    // takes the lock.
    void SetUp() override {
        Log::setEcho(false);
        PrefsStore store(dir.path());
        store.setInt("Coins", 42);
    }
    TempDir dir;
    std::filesystem::path file() const { return dir.path() / "prefs.db"; }
};

// Another process holds a healthy store locked for longer than the store waits: it is not
// corrupt. Nothing is moved aside or written, and the store says so.
TEST_F(LockedStore, IsLeftUntouchedAndSaysSo) {
    std::string before = bytesOf(file());
    std::size_t logStart = Log::history().size();
    {
        StoreLock other(file());
        ASSERT_TRUE(other.held());
        auto started = std::chrono::steady_clock::now();
        PrefsStore store(dir.path(), std::chrono::milliseconds(300));
        // Only the lower bound is checked: a busy machine can stretch the wait but not shorten it.
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
        EXPECT_TRUE(store.locked());
        EXPECT_FALSE(store.persistent());
        EXPECT_FALSE(store.hasKey("Coins"));
        store.setInt("Coins", 0);   // kept in memory, never written
        // An explicit flush has to leave the file alone too. So does the destructor: locals go in
        // reverse order, so the store is destroyed while the lock is still held.
        store.flush();
    }
    EXPECT_TRUE(Log::containsSince("is locked by another process", logStart));
    EXPECT_FALSE(Log::containsSince("is unreadable", logStart));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"prefs.db"}));
    EXPECT_TRUE(bytesOf(file()) == before) << "the store file changed";
    PrefsStore after(dir.path());
    EXPECT_FALSE(after.locked());
    EXPECT_EQ(after.getInt("Coins"), 42);
}

// A lock let go within the wait: the store opens as usual, with everything in it.
TEST_F(LockedStore, ALockLetGoWithinTheWaitIsWaitedFor) {
    StoreLock other(file());
    ASSERT_TRUE(other.held());
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.release();
    });
    PrefsStore store(dir.path(), std::chrono::milliseconds(5000));
    // Joined before the checks, since the thread uses the lock by reference and destroying a
    // joinable std::thread ends the program.
    letGo.join();
    EXPECT_FALSE(store.locked());
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.getInt("Coins"), 42);
    store.setInt("Coins", 43);
    EXPECT_TRUE(store.flush());
}

}  // namespace
}  // namespace rollway::test

namespace rollway::test {
namespace {

// Makes a folder refuse new files: chattr +i for root (who passes over permission bits),
// the permission bits for anyone else. False when neither is possible here.
bool refuseNewFiles(const std::filesystem::path& dir, bool refuse) {
    if (::geteuid() == 0)
        return std::system(("chattr " + std::string(refuse ? "+i" : "-i") + " '" + dir.string() + "' 2>/dev/null").c_str()) == 0;
    std::filesystem::permissions(dir, refuse ? std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec
                                             : std::filesystem::perms::owner_all);
    return true;
}

}  // namespace

// A flush the folder refuses (no journal can be made) keeps the change in memory, says why in
// the player's words and lists what waits; it is tried again after a pause and goes through
// once the folder takes files again.
TEST(PrefsStore, ARefusedFlushIsTriedAgainAndGoesThroughOnceTheDiskTakesIt) {
    Log::setEcho(false);
    TempDir dir;
    auto data = dir.path() / "data";
    { PrefsStore first(data); first.setInt("Coins", 1); }
    PrefsStore store(data);
    EXPECT_EQ(store.cannotSave(), "");
    if (!refuseNewFiles(data, true)) GTEST_SKIP() << "no folder here can be made to refuse new files";
    store.setInt("Coins", 2);
    bool flushed = store.flush();
    std::string why = store.cannotSave();
    store.retry();   // too soon after the refusal: not tried yet
    refuseNewFiles(data, false);
    EXPECT_FALSE(flushed);
    EXPECT_EQ(why, "the data folder is write-protected");
    EXPECT_EQ(store.unsaved(), std::vector<std::string>{"Coins"});
    EXPECT_EQ(PrefsStore(data).getInt("Coins"), 1);
    store.retry();
    EXPECT_EQ(store.cannotSave(), why);   // the pause is not over
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    store.retry();
    EXPECT_EQ(store.cannotSave(), "");
    EXPECT_TRUE(store.unsaved().empty());
    EXPECT_EQ(PrefsStore(data).getInt("Coins"), 2);
}

}  // namespace rollway::test
