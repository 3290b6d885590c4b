#pragma once
// The backend inside the game: the leaderboard's own rules (names, the best-of statistic,
// the order) on a SQLite file, "backend.db" in the data folder. Without a data folder the
// file is a temporary one that goes with the backend. A file that cannot be used fails
// every request with a report that names it; nothing crashes.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/backend/Backend.h"

namespace rollway::leaderboard {
class Leaderboard;
class SqliteStore;
}  // namespace rollway::leaderboard

namespace rollway {

class EmbeddedBackend final : public BackendService {
public:
    explicit EmbeddedBackend(const std::filesystem::path& dataDir);
    ~EmbeddedBackend() override;

    BackendLogin login(const std::string& customId) override;
    void findAccount(const std::string& displayName) override;
    void setDisplayName(const std::string& displayName) override;
    void startRun(const std::string& environment) override;
    void postStatistic(std::int32_t value) override;
    std::vector<BackendEntry> readBoard(std::int64_t start, int count, BackendBoard board = BackendBoard::allTime) override;
    BackendRank readAroundMe(BackendBoard board = BackendBoard::allTime) override;
    std::string describe() const override;
    std::string notice() const override;

    const std::filesystem::path& file() const { return file_; }

private:
    leaderboard::Leaderboard& board();   // throws BackendError when the file could not be opened
    std::int64_t account();               // the logged-in account

    std::filesystem::path file_;
    bool temporary_ = false;
    std::string openError_;
    std::string setAside_;   // the kept copy of an unusable file, when one was made this start
    bool open();
    std::unique_ptr<leaderboard::SqliteStore> store_;
    std::unique_ptr<leaderboard::Leaderboard> board_;
    std::mutex mutex_;
    std::optional<std::int64_t> account_;
    std::string environment_;   // the road of the run under way, kept with its best
};

}  // namespace rollway
