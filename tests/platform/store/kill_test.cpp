// The store against a power cut: a process that writes and flushes preferences as fast as
// it can is killed (SIGKILL) at random moments, again and again, on a real disk. After every
// kill the store opens as it is (nothing moved aside), holds every generation the writer
// saw committed, and shows one whole generation: never a mix of two.
// ROLLWAY_KILLS sets how many kills (default 60).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "support/TestWorld.h"

namespace rollway::test {
namespace {

constexpr int keysPerGeneration = 24;

std::string key(int i) { return "key" + std::to_string(i); }
// Each generation writes every key; the texts are long enough to span pages.
std::string text(int generation, int i) {
    return std::string(std::size_t(100 + 37 * i), char('a' + i % 26)) + "#" + std::to_string(generation);
}

// The writer, in a child process: from `generation` on, writes a whole generation, flushes
// it, then tells the parent it is committed. Never returns.
[[noreturn]] void writeGenerations(const std::filesystem::path& dir, int generation, int report) {
    PrefsStore store(dir);
    for (;; ++generation) {
        store.setInt("Coins", generation);
        for (int i = 0; i < keysPerGeneration; ++i) {
            store.setInt(key(i), generation);
            store.setString(key(i) + "_text", text(generation, i));
        }
        if (!store.flush()) ::_exit(3);
        (void)!::write(report, &generation, sizeof generation);
    }
}

struct Seen {
    int generation = 0;    // 0: nothing committed yet
    std::string fault;     // empty when the store holds one whole generation
};

Seen inspect(const std::filesystem::path& dir) {
    Seen seen;
    PrefsStore store(dir);
    if (!store.persistent() || store.locked()) return {0, "the store did not open"};
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) return {0, "the store was moved aside"};
    seen.generation = store.getInt("Coins");
    for (int i = 0; i < keysPerGeneration; ++i) {
        bool whole = seen.generation == 0 ? !store.hasKey(key(i)) && !store.hasKey(key(i) + "_text")
                                          : store.getInt(key(i)) == seen.generation &&
                                                store.getString(key(i) + "_text") == text(seen.generation, i);
        if (!whole) return {seen.generation, key(i) + " is not of generation " + std::to_string(seen.generation)};
    }
    return seen;
}

TEST(StoreKills, TheStoreAlwaysOpensWholeAndKeepsWhatWasCommitted) {
    Log::setEcho(false);
    int kills = 60;
    if (const char* n = std::getenv("ROLLWAY_KILLS")) kills = std::max(1, std::atoi(n));
    unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 60000);   // up to 60 ms: opening, writing, committing
    TempDir dir;
    int committed = 0;   // the last generation the writer said was committed
    int generationsWritten = 0, killedBeforeAnyCommit = 0, midCommit = 0, landedUnreported = 0;
    for (int k = 0; k < kills; ++k) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(report[0]);
            writeGenerations(dir.path(), committed + 1, report[1]);
        }
        ::close(report[1]);
        ::usleep(useconds_t(delayUs(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << WEXITSTATUS(status);
        int reported = committed, g;
        while (::read(report[0], &g, sizeof g) == sizeof g) reported = g;
        ::close(report[0]);
        killedBeforeAnyCommit += reported == committed;
        std::error_code ec;   // a journal left behind: the kill came in the middle of a commit
        midCommit += std::filesystem::file_size(dir.path() / "prefs.db-journal", ec) > 0 && !ec;

        Seen seen = inspect(dir.path());
        ASSERT_EQ(seen.fault, "") << "after kill " << k + 1 << " (seed " << seed << ")";
        // The one in flight when the kill came may have landed too, but nothing newer.
        ASSERT_GE(seen.generation, reported) << "a committed generation was lost, kill " << k + 1 << " (seed " << seed << ")";
        ASSERT_LE(seen.generation, reported + 1) << "kill " << k + 1 << " (seed " << seed << ")";
        generationsWritten += seen.generation - committed;
        landedUnreported += seen.generation == reported + 1;
        committed = seen.generation;
    }
    std::cout << "store kills: " << kills << " kills, " << generationsWritten << " generations committed, "
              << midCommit << " kills in the middle of a commit (a journal left), " << landedUnreported
              << " commits that landed unreported, " << killedBeforeAnyCommit << " kills before the writer's first commit\n";
    EXPECT_GT(committed, 0) << "no kill came late enough for a single commit";
}

}  // namespace
}  // namespace rollway::test
