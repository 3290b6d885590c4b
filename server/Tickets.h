#pragma once
// Session tickets: what a login hands the game, and what every later request shows.
// A ticket is 256 random bits from the system's secure generator, written in base64url
// (43 characters). The store keeps only its SHA-256 hash, with the account and an end time
// (a day by default); a new login issues a new ticket with a new day. Checked tickets are
// remembered in this process for a minute at most (never past their end), so most requests
// need no store read; unknown tickets are not remembered, since another process may just
// have issued them. Any thread.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "leaderboard/LeaderboardStore.h"

namespace rollway::server {

class Tickets {
public:
    Tickets(leaderboard::LeaderboardStore& store, std::chrono::seconds lifetime);

    struct Issued {
        std::string ticket;
        std::chrono::seconds lifetime;
    };
    // A new ticket for `account`, kept (as its hash) before this returns.
    Issued issue(leaderboard::AccountId account);

    // The account a ticket belongs to; none for a ticket that is malformed, unknown or past
    // its end.
    std::optional<leaderboard::AccountId> check(std::string_view ticket);

    // The ticket's hash as the store keeps it (hex SHA-256).
    static std::string hash(std::string_view ticket);
    // Whether `ticket` has the form of one (43 base64url characters).
    static bool wellFormed(std::string_view ticket);

private:
    struct Known {
        leaderboard::AccountId account;
        std::int64_t expiresAtMs;
        std::int64_t recheckAtMs;
    };
    void remember(const std::string& hash, const Known& known);

    leaderboard::LeaderboardStore& store_;
    std::chrono::seconds lifetime_;
    std::shared_mutex mutex_;
    std::unordered_map<std::string, Known> known_;
};

}  // namespace rollway::server
