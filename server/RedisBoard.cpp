/*
 * Answers rank reads from a sorted set in Redis while this node takes it to be complete, and from
 * the PgStore otherwise. Talk with Redis goes through command(), which lends out a pooled
 * connection and turns a thrown Failed or an absent server into an empty optional. The flag whole_
 * is shared by request threads and the keeper thread: copyBoard() sets it, lost() clears it and
 * wakes the keeper to copy again. Steps that belong together run as one Lua script, so no other
 * client sees half of them. A new best is written to the store first and to Redis second, which is
 * why the index can be rebuilt from the store.
 */
#include "RedisBoard.h"

#include <chrono>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <tuple>
#include <unordered_map>

#include <hiredis/hiredis.h>

namespace rollway::server {
namespace {

using namespace rollway::leaderboard;

constexpr const char* boardKey = "rollway:board";
constexpr const char* memberKey = "rollway:board:member";      // account -> its member in the board
constexpr const char* wholeKey = "rollway:board:whole";        // set once a copy of the board finished
constexpr const char* copyingKey = "rollway:board:copying";    // the copies under way, one token each
// Redis runs no other command while a script runs, so a copy is cut into scripts of at most this
// many bests (3000 arguments), which lets other nodes' commands in between.
constexpr int placedPerScript = 1000;
// Together these bound how long a request can hang on a silent Redis before it turns to
// PostgreSQL.
constexpr timeval connectTimeout{0, 500'000};
constexpr timeval commandTimeout{2, 0};

// Bests as (account, value, member) triples: the higher value of an account stays, the
// other leaves. Equal values are ordered by the member, which leads with the inverted
// sequence number: ZREVRANGE then lists the best reached first.
constexpr const char* placeScript = R"lua(
local placed = 0
for i = 1, #ARGV, 3 do
  local account, value, member = ARGV[i], tonumber(ARGV[i + 1]), ARGV[i + 2]
  local old = redis.call('HGET', KEYS[2], account)
  local keep = false
  if old then
    if old == member then keep = true else
      local score = redis.call('ZSCORE', KEYS[1], old)
      if score and tonumber(score) >= value then keep = true else redis.call('ZREM', KEYS[1], old) end
    end
  end
  if not keep then
    redis.call('ZADD', KEYS[1], value, member)
    redis.call('HSET', KEYS[2], account, member)
    placed = placed + 1
  end
end
return placed
)lua";

// -2: the index is not whole; -1: the account has no best; else its position.
constexpr const char* rankScript = R"lua(
if redis.call('EXISTS', KEYS[3]) == 0 then return -2 end
local member = redis.call('HGET', KEYS[2], ARGV[1])
if not member then return -1 end
return redis.call('ZREVRANK', KEYS[1], member)
)lua";

// Nil when the index is not whole; else members and scores from ARGV[1] to ARGV[2].
constexpr const char* pageScript = R"lua(
if redis.call('EXISTS', KEYS[2]) == 0 then return false end
return redis.call('ZREVRANGE', KEYS[1], ARGV[1], ARGV[2], 'WITHSCORES')
)lua";

// The account's position and `count` rows around it in one step, the window kept within
// the board: {-2} when the index is not whole, {-1} before a first best, else {position,
// start, member, score, ...}.
constexpr const char* aroundScript = R"lua(
if redis.call('EXISTS', KEYS[3]) == 0 then return {-2} end
local member = redis.call('HGET', KEYS[2], ARGV[1])
if not member then return {-1} end
local rank = redis.call('ZREVRANK', KEYS[1], member)
if not rank then return {-1} end
local count = tonumber(ARGV[2])
local start = math.max(0, rank - math.floor((count - 1) / 2))
local size = redis.call('ZCARD', KEYS[1])
if start + count > size then start = math.max(0, size - count) end
local out = {rank, start}
for _, v in ipairs(redis.call('ZREVRANGE', KEYS[1], start, start + count - 1, 'WITHSCORES')) do out[#out + 1] = v end
return out
)lua";

// The copy with this token finished in the Redis where it started: the index is whole.
constexpr const char* finishScript = R"lua(
if redis.call('SREM', KEYS[1], ARGV[1]) == 0 then return 0 end
redis.call('SET', KEYS[2], '1')
return 1
)lua";

// Redis orders equal scores by the bytes of the member, so the number is written in hex at a fixed
// 16 digits, where byte order equals numeric order. Account 7 with seq 1 gives
// "fffffffffffffffe:7", with seq 2 "fffffffffffffffd:7"; the reversed listing puts seq 1 first.
// The longest text is 16 + 1 + 20 characters, within the buffer. The same best must always give
// the same text, since placeScript compares members to see that a best is already placed.
std::string member(const Ranked& best) {
    char text[48];
    std::snprintf(text, sizeof text, "%016" PRIx64 ":%" PRId64, UINT64_MAX - std::uint64_t(best.seq), best.account);
    return text;
}

// Reads back the account that member() wrote after the colon. The number must run to the very end:
// "fffffffffffffffe:7" gives 7, while "fffffffffffffffe:7x" or a text without a colon gives none.
std::optional<AccountId> accountOf(std::string_view member) {
    auto colon = member.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    AccountId id = 0;
    auto [end, ec] = std::from_chars(member.data() + colon + 1, member.data() + member.size(), id);
    if (ec != std::errc() || end != member.data() + member.size()) return std::nullopt;
    return id;
}

// Thrown by the functions given to command(), which catches it and drops the connection; it never
// reaches a caller of the board.
struct Failed {};   // Redis did not answer, or answered with an error

// Members and scores, in turn, as bests (their sequence numbers are not needed here).
std::vector<Ranked> pageOf(redisReply** items, std::size_t count) {
    std::vector<Ranked> rows;
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        auto* m = items[i];
        auto* score = items[i + 1];
        // A reply of another shape is treated like a failed command, so the caller reads
        // PostgreSQL instead of showing a damaged page.
        if (m->type != REDIS_REPLY_STRING || score->type != REDIS_REPLY_STRING) throw Failed{};
        auto id = accountOf(std::string_view(m->str, m->len));
        if (!id) throw Failed{};
        rows.push_back(Ranked{std::int32_t(std::strtoll(score->str, nullptr, 10)), 0, *id});
    }
    return rows;
}

}  // namespace

std::optional<RedisAddress> parseRedisUrl(const std::string& url) {
    static constexpr std::string_view scheme = "redis://";
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    RedisAddress address;
    auto slash = rest.find('/');
    if (slash != std::string::npos) {
        std::string db = rest.substr(slash + 1);
        rest.resize(slash);
        if (!db.empty()) {
            // from_chars stops at the first character that is no digit, so the end is compared
            // too: "2x" is refused rather than read as 2.
            auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), address.db);
            if (ec != std::errc() || end != db.data() + db.size() || address.db < 0 || address.db > 15)
                return std::nullopt;
        }
    }
    if (rest.find('@') != std::string::npos) return std::nullopt;   // a password stays out of the URL
    auto colon = rest.rfind(':');
    if (colon != std::string::npos) {
        std::string port = rest.substr(colon + 1);
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), address.port);
        if (ec != std::errc() || end != port.data() + port.size() || address.port < 1 || address.port > 65535)
            return std::nullopt;
        rest.resize(colon);
    }
    if (rest.size() > 2 && rest.front() == '[' && rest.back() == ']') rest = rest.substr(1, rest.size() - 2);   // IPv6
    if (rest.empty()) return std::nullopt;
    address.host = rest;
    if (const char* password = std::getenv("ROLLWAY_REDIS_PASSWORD")) address.password = password;
    return address;
}

// Owns one hiredis reply and frees it at the end of the scope, also when Failed is thrown past it.
// It can't be copied, since two owners would free the same reply twice. A null reply, which
// hiredis gives when the connection broke, counts as an error; test error() before using the
// arrow.
class RedisBoard::Reply {
public:
    explicit Reply(void* r) : r_(static_cast<redisReply*>(r)) {}
    ~Reply() {
        if (r_) freeReplyObject(r_);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    redisReply* operator->() const { return r_; }
    bool answered() const { return r_ != nullptr; }
    bool error() const { return !r_ || r_->type == REDIS_REPLY_ERROR; }
    bool noScript() const {
        return r_ && r_->type == REDIS_REPLY_ERROR && std::string_view(r_->str, r_->len).rfind("NOSCRIPT", 0) == 0;
    }

private:
    redisReply* r_;
};

namespace {

// Runs a script by its digest, sending it whole when this Redis does not know it yet.
redisReply* runScript(redisContext* c, const char* script, std::vector<std::string> keysAndArgs, int keys) {
    // Digests are kept by the address of the script's text, not by its content, so a script must
    // be a constant that lives as long as the process, as those above do. The table is shared by
    // all connections.
    static std::mutex digestsMutex;
    static std::unordered_map<const char*, std::string> digests;
    std::string digest;
    {
        // The digest is copied out so that the lock is not held while waiting for Redis. A script
        // seen for the first time gets an empty entry, which means it is not loaded yet.
        std::lock_guard lock(digestsMutex);
        digest = digests[script];
    }
    // Sends verb, script or digest, number of keys, then the keys followed by the arguments. The
    // pointers refer to strings owned by this call and its caller, which must stay unchanged until
    // the command returns.
    auto send = [&](const std::string& verb, const std::string& body) {
        std::vector<const char*> argv{verb.c_str(), body.c_str()};
        std::vector<std::size_t> lens{verb.size(), body.size()};
        std::string count = std::to_string(keys);
        argv.push_back(count.c_str());
        lens.push_back(count.size());
        for (const auto& a : keysAndArgs) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        return static_cast<redisReply*>(redisCommandArgv(c, int(argv.size()), argv.data(), lens.data()));
    };
    // Redis forgets its scripts when it restarts, so a known digest can still be refused with
    // NOSCRIPT. Nothing ran in that case, so loading the script and sending it again can't apply
    // it twice. Any other reply, null included, goes to the caller, who frees it.
    if (!digest.empty()) {
        redisReply* r = send("EVALSHA", digest);
        bool noScript = r && r->type == REDIS_REPLY_ERROR && std::string_view(r->str, r->len).rfind("NOSCRIPT", 0) == 0;
        if (!noScript) return r;
        freeReplyObject(r);
    }
    auto* loaded = static_cast<redisReply*>(redisCommand(c, "SCRIPT LOAD %s", script));
    if (!loaded) return nullptr;
    if (loaded->type == REDIS_REPLY_STRING) {
        std::lock_guard lock(digestsMutex);
        digests[script] = std::string(loaded->str, loaded->len);
        digest = digests[script];
    }
    freeReplyObject(loaded);
    // Loading gave no digest, so the script travels whole this time, and the next call tries to
    // load it again.
    if (digest.empty()) return send("EVAL", script);
    return send("EVALSHA", digest);
}

}  // namespace

// The first copy runs on the constructing thread, before the keeper exists, so the two never copy
// at once. An exception from the store during this copy leaves the constructor.
RedisBoard::RedisBoard(PgStore& store, const RedisAddress& address) : store_(store), address_(address) {
    if (!copyBoard())
        std::cerr << "rollway-server: Redis " << address_.host << ":" << address_.port
                  << " does not answer: ranks come from PostgreSQL until it does" << std::endl;
    keeper_ = std::thread([this] { keep(); });
}

RedisBoard::~RedisBoard() {
    {
        // Set under the keeper's mutex: otherwise the keeper could test the flag, miss the
        // notification and sleep its full second before it stops.
        std::lock_guard lock(keeperMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The keeper may be in the middle of a copy and hands its connection back to the pool when
    // done, so the pool is freed only after the join.
    keeper_.join();
    for (auto* c : idle_) redisFree(c);
}

// Opens a connection ready for use, or gives null with nothing left to free. AUTH comes before
// SELECT because a Redis with a password refuses other commands until then. A new connection
// starts in database 0, so that one needs no SELECT.
redisContext* RedisBoard::connect() {
    redisContext* c = redisConnectWithTimeout(address_.host.c_str(), address_.port, connectTimeout);
    if (!c || c->err) {
        if (c) redisFree(c);
        return nullptr;
    }
    redisSetTimeout(c, commandTimeout);
    auto ok = [&](void* reply) {
        Reply r(reply);
        return !r.error();
    };
    if (!address_.password.empty() && !ok(redisCommand(c, "AUTH %s", address_.password.c_str()))) {
        redisFree(c);
        return nullptr;
    }
    if (address_.db != 0 && !ok(redisCommand(c, "SELECT %d", address_.db))) {
        redisFree(c);
        return nullptr;
    }
    return c;
}

// Lends a connection to `use` for one call, outside the pool's lock, so calls run side by side and
// the pool grows to the largest number in use at once. `use` reports trouble by throwing Failed;
// what it returns comes back inside the optional.
template <class Use> auto RedisBoard::command(Use&& use) -> std::optional<decltype(use(std::declval<redisContext*>()))> {
    redisContext* c = nullptr;
    {
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            c = idle_.back();
            idle_.pop_back();
        }
    }
    if (!c) {
        // A Redis that is away costs each request nothing but this check, for a second.
        auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        if (now < awayUntil_) return std::nullopt;
        c = connect();
        if (!c) {
            // Counted from before the attempt: a connect begun at 10.0 s that times out at 10.5 s
            // blocks new attempts until 11.0 s. Idle connections are not held back by this.
            awayUntil_ = now + std::chrono::nanoseconds(std::chrono::seconds(1)).count();
            return std::nullopt;
        }
    }
    try {
        auto result = use(c);
        std::lock_guard lock(poolMutex_);
        idle_.push_back(c);
        return result;
    } catch (const Failed&) {
        // A connection that failed once is not trusted again.
        redisFree(c);
        return std::nullopt;
    }
}

void RedisBoard::lost() {
    // Many requests can notice the loss together; the exchange lets just the first one log it and
    // wake the keeper. When the keeper itself calls this, it is not waiting, so its copy starts
    // after its next wait of up to a second.
    if (whole_.exchange(false)) {
        std::cerr << "rollway-server: the Redis rank index is not whole: ranks come from PostgreSQL until it is copied again"
                  << std::endl;
        wake_.notify_all();
    }
}

// Registers a token in Redis, places the store's bests in batches, then trades the token for the
// mark that the index is whole. If Redis restarts empty on the way, the token is gone with the
// earlier batches, finishScript finds nothing to remove and no mark is set. Each copy has its own
// token, so nodes copying at the same time don't finish each other's work. Bests that are already
// placed are left as they are, so a repeated copy does no harm.
bool RedisBoard::copyBoard() {
    std::string token = std::to_string(std::random_device{}()) + "-" + std::to_string(std::random_device{}());
    auto started = command([&](redisContext* c) {
        Reply r(redisCommand(c, "SADD %s %s", copyingKey, token.c_str()));
        if (r.error()) throw Failed{};
        return true;
    });
    if (!started) return false;
    bool answered = true;
    store_.eachBest([&](const std::vector<Ranked>& bests) {
        // 2500 bests go out as 1000, 1000 and 500. After a batch fails, `answered` stays false and
        // the remaining bests are read but no longer sent.
        for (std::size_t from = 0; answered && from < bests.size(); from += placedPerScript) {
            std::vector<std::string> args{boardKey, memberKey};
            for (std::size_t i = from; i < std::min(bests.size(), from + placedPerScript); ++i) {
                args.push_back(std::to_string(bests[i].account));
                args.push_back(std::to_string(bests[i].value));
                args.push_back(member(bests[i]));
            }
            answered = command([&](redisContext* c) {
                           Reply r(runScript(c, placeScript, args, 2));
                           if (r.error()) throw Failed{};
                           return true;
                       }).has_value();
        }
    });
    if (!answered) return false;
    auto finished = command([&](redisContext* c) {
        Reply r(runScript(c, finishScript, {copyingKey, wholeKey, token}, 2));
        if (r.error() || r->type != REDIS_REPLY_INTEGER) throw Failed{};
        return r->integer == 1;
    });
    // An empty optional means Redis failed; false inside it means the token had vanished. Both
    // leave the index unmarked by this copy.
    if (!finished || !*finished) return false;
    // Set only after the mark stands in Redis, because the read scripts look for that mark and
    // would report the index as not whole.
    whole_ = true;
    wake_.notify_all();
    return true;
}

// The keeper's loop: about once a second, or sooner when woken, it either copies the board or
// checks that the mark is still there. The mutex is released during that work, so waitRanking()
// and the destructor are not held up at the lock by a long copy. An early wake-up merely brings
// the next round forward.
void RedisBoard::keep() {
    std::unique_lock lock(keeperMutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::seconds(1));
        if (stopping_) return;
        lock.unlock();
        // This node's flag can be down while the mark in Redis still stands, for instance after a
        // post here could not be placed. The board is therefore copied again instead of going by
        // the mark.
        if (!whole_) {
            try {
                if (copyBoard()) std::cerr << "rollway-server: the Redis rank index is whole again" << std::endl;
            } catch (const StoreError& e) {
                // PostgreSQL did not answer the copy's reads: the next second tries again.
                std::cerr << "rollway-server: store: " << e.what() << std::endl;
            }
        } else {
            // Redis restarted empty without a read noticing yet.
            auto marked = command([&](redisContext* c) {
                Reply r(redisCommand(c, "EXISTS %s", wholeKey));
                if (r.error()) throw Failed{};
                return r->integer == 1;
            });
            if (!marked || !*marked) lost();
        }
        lock.lock();
    }
}

bool RedisBoard::waitRanking(int ms) {
    std::unique_lock lock(keeperMutex_);
    // The condition is tested before the first wait and again after every wake-up, so
    // notifications meant for the keeper don't end the wait early.
    return wake_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return whole_.load(); });
}

// The store commits first; if it throws, Redis is not touched. When `raised` stays empty there is
// nothing to place. Otherwise the same script as in the copy runs with a single triple, so a copy
// under way and this post can reach Redis in either order and the higher value stays.
Best RedisBoard::recordBest(AccountId account, std::int32_t value, const Record& record) {
    std::optional<Ranked> raised;
    Best best = store_.recordBest(account, value, record, raised);
    if (!raised) return best;
    auto placed = command([&](redisContext* c) {
        Reply r(runScript(c, placeScript, {boardKey, memberKey, std::to_string(account), std::to_string(raised->value),
                                           member(*raised)},
                          2));
        if (r.error()) throw Failed{};
        return true;
    });
    if (!placed) lost();   // committed all the same; the next copy brings it
    return best;
}

std::optional<std::int64_t> RedisBoard::position(AccountId account) {
    if (whole_) {
        auto rank = command([&](redisContext* c) {
            Reply r(runScript(c, rankScript, {boardKey, memberKey, wholeKey, std::to_string(account)}, 3));
            if (r.error() || r->type != REDIS_REPLY_INTEGER) throw Failed{};
            return r->integer;
        });
        // Positions count from 0. The answer -1 is final, an account without a best, and needs no
        // PostgreSQL; -2 or a failed command drops to the store below.
        if (rank && *rank >= -1) return *rank == -1 ? std::nullopt : std::optional<std::int64_t>(*rank);
        lost();
    }
    return store_.position(account);
}

std::vector<Entry> RedisBoard::top(std::int64_t start, int count) {
    if (whole_) {
        // Two optionals are nested here: the outer one is empty when Redis failed, the inner one
        // when the index is not whole. The script's end is inclusive, so start 20 and count 10 ask
        // for 20 to 29.
        auto page = command([&](redisContext* c) -> std::optional<std::vector<Ranked>> {
            Reply r(runScript(c, pageScript,
                              {boardKey, wholeKey, std::to_string(start), std::to_string(start + count - 1)}, 2));
            if (r.error()) throw Failed{};
            if (r->type == REDIS_REPLY_NIL) return std::nullopt;
            if (r->type != REDIS_REPLY_ARRAY) throw Failed{};
            return pageOf(r->element, r->elements);
        });
        if (page && *page) return named(start, **page);
        lost();
    }
    return store_.top(start, count);
}

std::vector<Entry> RedisBoard::named(std::int64_t start, const std::vector<Ranked>& page) {
    std::vector<AccountId> ids;
    for (const auto& r : page) ids.push_back(r.account);
    // An empty page asks the store nothing; the decltype only gives both branches the same type.
    auto names = ids.empty() ? decltype(store_.displayNames(ids)){} : store_.displayNames(ids);
    std::vector<Entry> rows;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Entry row{start + std::int64_t(i), std::nullopt, page[i].value, ""};
        // Names are matched to rows by index, so the ids must be asked for in page order. A row
        // beyond the returned names keeps its empty name.
        if (i < names.size()) std::tie(row.displayName, row.environment) = names[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// The script centres the window and pushes it back inside the board. With 11 rows, position 50
// gives rows 45 to 55. Position 98 of 100 would start at 93 and run past the end, so it starts at
// 89; position 2 starts at 0.
AroundMe RedisBoard::around(AccountId account, int count) {
    struct Window {
        std::int64_t position = -1;
        std::int64_t start = 0;
        std::vector<Ranked> page;
    };
    if (whole_) {
        auto window = command([&](redisContext* c) {
            Reply r(runScript(c, aroundScript,
                              {boardKey, memberKey, wholeKey, std::to_string(account), std::to_string(count)}, 3));
            if (r.error() || r->type != REDIS_REPLY_ARRAY || r->elements < 1) throw Failed{};
            Window w;
            w.position = r->element[0]->integer;
            // -1 and -2 come alone in the reply, so the start and the rows are read only for a
            // real position. From the third element on, members and scores alternate.
            if (w.position < 0) return w;
            if (r->elements < 2) throw Failed{};
            w.start = r->element[1]->integer;
            w.page = pageOf(r->element + 2, r->elements - 2);
            return w;
        });
        if (window && window->position >= -1) {
            AroundMe result;
            if (window->position == -1) return result;
            result.position = window->position;
            result.entries = named(window->start, window->page);
            return result;
        }
        lost();
    }
    return store_.around(account, count);
}

}  // namespace rollway::server
