#pragma once
// The leaderboard's rules over a store, the same for rollway-server and the game's embedded
// backend: who may log in, which display names may be registered and when two are the same,
// the best-of "Leaderboard" statistic, and the windows of the board a player may read (the
// top, and the rows around the player's own). Thread-safe as its store is.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/DisplayName.h"
#include "leaderboard/LeaderboardStore.h"

namespace rollway::leaderboard {

// The one statistic the game posts and reads.
inline constexpr std::string_view statisticName = "Leaderboard";
// The most rows one read may ask for.
inline constexpr int maxRows = 100;
// The longest custom identifier a device may log in with, in bytes.
inline constexpr std::size_t maxCustomIdBytes = 128;

// The most points a second a run can score, and the time a run is allowed beyond its own
// (the start line, the request's way there): one point per driven frame times the missions'
// score multiplier (at most 10), and the fastest displays sold show 360 frames a second;
// 4000 leaves a tenth to spare (docs/server.md).
inline constexpr std::int64_t maxPointsPerSecond = 4000;
inline constexpr std::int64_t runGraceMs = 2000;
// The longest road name a run may carry, in bytes.
inline constexpr std::size_t maxEnvironmentBytes = 32;

// Weeks begin on Monday at 00:00 UTC; week 0 began on 5 January 1970.
std::int64_t weekOf(std::int64_t unixMs);

// Which board a read is of.
enum class Period { allTime, week, lastWeek };

enum class Rename { renamed, invalid, taken };

enum class RunPost { posted, unknownRun, alreadyPosted, implausible };

struct RunPostResult {
    RunPost outcome = RunPost::posted;
    Best best;                      // when posted
    std::int64_t ceiling = 0;       // the most the run's time allows
    RunId next = 0;                 // when posted: the run going on after a revive (same start)
};

struct RenameResult {
    Rename outcome = Rename::renamed;
    NameFault fault = NameFault::none;   // why, when invalid
    std::string name;                    // as registered (NFC), when renamed
};

// Names already stored that the current rules call the same: the oldest account keeps
// the key (and so the name against newcomers); the others keep their names, keyless.
struct NameClash {
    std::string key;
    std::string holder;                 // the oldest account's name
    std::vector<std::string> others;
};

class Leaderboard {
public:
    using Clock = std::function<std::int64_t()>;   // Unix time in milliseconds

    // `clock`: the system's when empty (tests give their own, to turn weeks).
    explicit Leaderboard(LeaderboardStore& store, Clock clock = {});

    // The ceiling of points a second (maxPointsPerSecond unless a server is told otherwise).
    void setPointsPerSecond(std::int64_t points) { pointsPerSecond_ = points; }

    // Whether a device may log in with this identifier (plain text, 1 to 128 bytes).
    static bool validCustomId(std::string_view customId);

    // The device's account, created when absent and `create` is set; none for an unknown
    // device without `create`, or an identifier validCustomId refuses.
    std::optional<Account> login(std::string_view customId, bool create);

    // Makes the stored name keys again when the store's were made by other rules (names
    // kept before look-alikes were keyed together), in one transaction; renames nobody.
    // Returns the names that now share a key, and nothing when the keys were current.
    std::vector<NameClash> rekeyNames();

    // The account registered under a name that looks the same as `name`.
    std::optional<AccountId> accountNamed(std::string_view name);

    // The registered display name that looks the same as `name` (see nameKey).
    std::optional<std::string> find(std::string_view name);

    // Registers `name` (in NFC) for the account: refused when the rules refuse it, taken
    // when another account holds a name that looks the same. The account's own name in
    // another case is a rename.
    RenameResult rename(AccountId account, std::string_view name);

    // Posts a "Leaderboard" value: the account keeps the best it ever posted, of all time
    // and of this week.
    Best post(AccountId account, std::int32_t value, const std::string& environment = {});

    // A run the game starts now, on the road `environment` (plain text, at most 32 bytes).
    RunId startRun(AccountId account, const std::string& environment);

    // The best of the account's run `run`: refused for a run it did not start, for a run
    // that posted already, and for a value above what the run's time allows (nothing is
    // kept then, and the run may post again). A posted run hands on a new run id with the
    // same start, for the best after a revive: the ceiling still counts from the start.
    RunPostResult postRun(AccountId account, RunId run, std::int32_t value);

    // Rows from `start`; `count` is held to 1..maxRows.
    std::vector<Entry> top(std::int64_t start, int count, Period period = Period::allTime);

    // `count` rows (1..maxRows) around the account's own: as many above as below where the
    // board allows, shifted to stay within it at the top and the bottom.
    AroundMe around(AccountId account, int count, Period period = Period::allTime);

    LeaderboardStore& store() { return store_; }

private:
    std::optional<std::int64_t> position(AccountId account, Period period);
    std::optional<std::int64_t> weekFor(Period period);

    LeaderboardStore& store_;
    Clock clock_;
    std::int64_t pointsPerSecond_ = maxPointsPerSecond;
};

}  // namespace rollway::leaderboard
