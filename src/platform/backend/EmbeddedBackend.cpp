#include "platform/backend/EmbeddedBackend.h"

#include <atomic>
#include <unistd.h>

#include "leaderboard/Leaderboard.h"
#include "leaderboard/SqliteStore.h"
#include "platform/core/Log.h"
#include "platform/core/Workers.h"
#include "platform/store/KeptCopy.h"

namespace rollway {

namespace lb = leaderboard;

namespace {

BackendError failure(BackendError::Kind kind, std::string report) { return BackendError{kind, std::move(report)}; }

// The process id separates running programs and the counter separates backends within one: the
// first two in process 4711 end in 4711-0.db and 4711-1.db.
std::filesystem::path temporaryFile() {
    static std::atomic<int> counter{0};
    return std::filesystem::temp_directory_path() /
           ("rollway-backend-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db");
}

// Runs a store call; a store that fails becomes a failure the player can read.
template <class Call>
auto guarded(Call&& call) {
    try {
        return call();
    } catch (const lb::StoreError& error) {
        throw failure(BackendError::Kind::other, std::string("The leaderboard could not be read or saved: ") +
                                                     error.what());
    }
}

}  // namespace

EmbeddedBackend::EmbeddedBackend(const std::filesystem::path& dataDir) {
    temporary_ = dataDir.empty();
    file_ = temporary_ ? temporaryFile() : dataDir / "backend.db";
    if (open() || temporary_) return;
    // Not a usable leaderboard (cut short, random bytes, another program's database, a newer
    // schema, a folder): kept for the player beside a fresh board, as the preferences are. A
    // folder that takes no new file keeps it where it is, and the board stays closed.
    std::error_code ec, ignored;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ignored))) return;
    // An empty file is what a full disk or a closed folder left just now: nothing to keep.
    if (std::filesystem::is_regular_file(file_, ignored) && std::filesystem::file_size(file_, ignored) == 0) return;
    std::filesystem::path aside = keepAside(file_, ec);
    if (ec) {
        Log::info("backend: backend.db cannot be used (" + openError_ + ") and could not be moved aside: " + ec.message());
        return;
    }
    Log::info("backend: backend.db was not a usable leaderboard (" + openError_ + "); kept as " + aside.string() +
              " and starting a fresh one");
    if (open()) setAside_ = aside.filename().string();
}

bool EmbeddedBackend::open() {
    openError_.clear();
    try {
        if (!temporary_) std::filesystem::create_directories(file_.parent_path());
        // Without worker threads (a page) each write commits on the spot.
        store_ = std::make_unique<lb::SqliteStore>(
            file_, hasWorkerThreads() ? lb::SqliteStore::Writes::onAThread : lb::SqliteStore::Writes::onTheSpot);
        board_ = std::make_unique<lb::Leaderboard>(*store_);
        board_->rekeyNames();   // one player: a clash with itself needs no word
        return true;
    } catch (const std::exception& error) {
        board_.reset();
        store_.reset();
        openError_ = error.what();
        return false;
    }
}

EmbeddedBackend::~EmbeddedBackend() {
    // The board was built on the store and so goes first. Both are gone before the files are
    // removed, which closes the database; -wal and -shm are the side files SQLite may keep next to
    // it.
    board_.reset();
    store_.reset();
    if (temporary_) {
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file_.string() + suffix, ignored);
    }
}

std::string EmbeddedBackend::describe() const {
    // No path: a replay in another folder logs the same line.
    std::string where = temporary_ ? "a temporary file" : "backend.db in the data folder";
    if (!setAside_.empty()) where += ", fresh (the old one is kept as " + setAside_ + ")";
    return "embedded leaderboard in " + where + (openError_.empty() ? "" : " (unusable: " + openError_ + ")");
}

std::string EmbeddedBackend::notice() const {
    if (setAside_.empty()) return {};
    return "The leaderboard on this device could not be read; a new one was started.";
}

lb::Leaderboard& EmbeddedBackend::board() {
    // One line for the player; what SQLite said is in the log (describe()).
    if (!board_) throw failure(BackendError::Kind::other, "The leaderboard on this device cannot be used.");
    return *board_;
}

std::int64_t EmbeddedBackend::account() {
    std::lock_guard lock(mutex_);
    if (!account_) throw failure(BackendError::Kind::refused, "Not logged in.");
    // Returns a copy, so the caller goes on without the lock and a later login does not change the
    // account of a request already running.
    return *account_;
}

BackendLogin EmbeddedBackend::login(const std::string& customId) {
    auto found = guarded([&] { return board().login(customId, true); });
    if (!found) throw failure(BackendError::Kind::other, "This device's identifier cannot be used to log in.");
    {
        // The lock covers just the assignment, not the store call before it. A failed login leaves
        // the earlier account in place.
        std::lock_guard lock(mutex_);
        account_ = found->id;
    }
    return BackendLogin{BackendProfile{found->displayName}};
}

void EmbeddedBackend::findAccount(const std::string& displayName) {
    // A malformed name is reported as invalid before the board is asked, so notFound is kept for
    // well-formed names.
    if (lb::NameFault fault = lb::checkDisplayName(displayName); fault != lb::NameFault::none)
        throw failure(BackendError::Kind::invalidName, std::string(lb::describe(fault)));
    if (!guarded([&] { return board().find(displayName); }))
        throw failure(BackendError::Kind::notFound, "No player has that name.");
}

void EmbeddedBackend::setDisplayName(const std::string& displayName) {
    // Fetched first, so without a login the request is refused before the board is touched.
    std::int64_t me = account();
    lb::RenameResult result = guarded([&] { return board().rename(me, displayName); });
    if (result.outcome == lb::Rename::invalid)
        throw failure(BackendError::Kind::invalidName, std::string(lb::describe(result.fault)));
    if (result.outcome == lb::Rename::taken)
        throw failure(BackendError::Kind::nameTaken, "That name belongs to another player.");
}

namespace {
lb::Period periodOf(BackendBoard board) { return board == BackendBoard::week ? lb::Period::week : lb::Period::allTime; }
}  // namespace

// The board on this device is the player's own file: its posts are not weighed against
// the run's time, as a server's are; the run only names the road.
void EmbeddedBackend::startRun(const std::string& environment) {
    std::lock_guard lock(mutex_);
    environment_ = environment;
}

void EmbeddedBackend::postStatistic(std::int32_t value) {
    std::int64_t me = account();
    std::string road;
    {
        std::lock_guard lock(mutex_);
        road = environment_;
    }
    guarded([&] { return board().post(me, value, road); });
}

std::vector<BackendEntry> EmbeddedBackend::readBoard(std::int64_t start, int count, BackendBoard which) {
    std::vector<BackendEntry> rows;
    for (const lb::Entry& entry : guarded([&] { return board().top(start, count, periodOf(which)); }))
        rows.push_back({entry.position, entry.displayName.value_or(""), entry.value});
    return rows;
}

BackendRank EmbeddedBackend::readAroundMe(BackendBoard which) {
    std::int64_t me = account();
    lb::AroundMe around = guarded([&] { return board().around(me, 1, periodOf(which)); });
    BackendRank rank{around.position, std::nullopt};
    for (const lb::Entry& entry : around.entries)
        if (around.position && entry.position == *around.position) rank.value = entry.value;
    return rank;
}

}  // namespace rollway
