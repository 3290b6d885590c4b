/*
 * Turns the command line's words into a ServerFlags, reading them as pairs of flag and value from
 * left to right. Number flags go through a table of names, fields and ranges; text flags go
 * through a chain of comparisons. Checks between flags wait until the loop is over, so the order
 * of the flags doesn't matter. The settings are built in a local and handed out only when
 * everything has passed, so an error or help comes back with no flags at all.
 */
#include "Flags.h"

#include <charconv>

namespace rollway::server {

// The defaults told here are plain text that repeats the initializers in ServerFlags; a change
// there has to be made here as well.
const char* const serverUsage =
    "usage: rollway-server [--db FILE | --postgres URL [--redis URL]] [--port N] [--bind ADDR] [--web DIR]\n"
    "                      [--tls-cert FILE --tls-key FILE] [--rate-limit N] [--threads N]\n"
    "                      [--connections N] [--connections-per-address N]\n"
    "                      [--login-limit N] [--login-limit-total N] [--ticket-lifetime SECONDS]\n"
    "                      [--points-per-second N]\n"
    "  --db FILE              the SQLite store (default rollway-server.db)\n"
    "  --postgres URL         a PostgreSQL database instead, shared by any number of servers\n"
    "                         (keep its password in PGPASSWORD or ~/.pgpass, not in the URL)\n"
    "  --redis URL            redis://HOST:PORT[/DB]: the nodes' shared rank index beside --postgres\n"
    "                         (a password in ROLLWAY_REDIS_PASSWORD, not in the URL)\n"
    "  --port N               0 picks a free port (default 8080); printed as 'listening on ADDR:PORT'\n"
    "  --bind ADDR            the address to listen on (default 127.0.0.1)\n"
    "  --tls-cert, --tls-key  serve HTTPS with this PEM certificate and key\n"
    "  --rate-limit N         requests per second per address and per player (default 20; 0 off)\n"
    "  --threads N            requests served by the store at once (default 32); more wait in a queue\n"
    "                         of 64 per thread, past it 503 with Retry-After\n"
    "  --connections N        connections open at once (default 10000; 0: as many as descriptors allow)\n"
    "  --connections-per-address N   from one address (default 64; 0: no cap)\n"
    "  --login-limit N        logins per minute per address (default 30; 0 off)\n"
    "  --login-limit-total N  logins per second from all addresses together (default 200; 0 off)\n"
    "  --ticket-lifetime S    how long a login's ticket lasts (default 86400 = a day)\n"
    "  --points-per-second N  the most points a run may post per second of its time (default 4000)\n"
    "  --web DIR              serve the web build's page from DIR at /play/ (scripts/web makes it)\n";

namespace {

// The whole text must be one decimal integer: from_chars takes no leading space or plus sign, and
// `end` must reach the end of the text, so "80a" stops at the 'a' and is refused. A number too big
// for int comes back as an error code, and `out` keeps its old value on every failure.
bool whole(const std::string& text, int least, int most, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return false;
    out = value;
    return true;
}

}  // namespace

ParsedFlags parseFlags(const std::vector<std::string>& args) {
    ParsedFlags parsed;
    ServerFlags flags;
    // db starts with a default, so its text can't tell whether --db was given.
    bool dbGiven = false;
    auto bad = [&](std::string why) {
        parsed.error = std::move(why);
        return parsed;
    };
    struct Number {
        const char* name;
        int* field;
        int least, most;
    };
    // Each row points into the local `flags`, so an accepted value lands there directly. Threads,
    // ticket lifetime and points per second start at 1 because they have no "off". The highest
    // bound, 2'000'000'000, still fits a 32-bit int.
    const Number numbers[] = {
        {"--port", &flags.port, 0, 65535},
        {"--rate-limit", &flags.rateLimit, 0, 1'000'000},
        {"--threads", &flags.threads, 1, 1024},
        {"--connections", &flags.connections, 0, 1'000'000},
        {"--connections-per-address", &flags.connectionsPerAddress, 0, 1'000'000},
        {"--login-limit", &flags.loginLimit, 0, 1'000'000},
        {"--login-limit-total", &flags.loginLimitTotal, 0, 1'000'000},
        {"--ticket-lifetime", &flags.ticketLifetime, 1, 30 * 86400},
        {"--points-per-second", &flags.pointsPerSecond, 1, 2'000'000'000},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Looked for only where a flag is expected: in "--db --help" the second word is taken as
        // the file name.
        if (flag == "--help" || flag == "-h") {
            parsed.help = true;
            return parsed;
        }
        // The last word has no value after it. The names are compared here only to choose between
        // the two messages, so a new text flag belongs in this list as well as in the chain below.
        if (i + 1 >= args.size()) {
            bool known = flag == "--db" || flag == "--postgres" || flag == "--bind" || flag == "--tls-cert" ||
                         flag == "--tls-key" || flag == "--web" || flag == "--redis";
            for (const auto& n : numbers) known = known || flag == n.name;
            return bad(known ? flag + " needs a value" : "unknown flag " + flag);
        }
        const std::string& value = args[++i];
        bool matched = false;
        for (const auto& n : numbers) {
            if (flag != n.name) continue;
            if (!whole(value, n.least, n.most, *n.field))
                return bad(flag + " needs a whole number from " + std::to_string(n.least) + " to " +
                           std::to_string(n.most) + ", not '" + value + "'");
            matched = true;
        }
        if (matched) continue;
        if (value.empty()) return bad(flag + " needs a value that is not empty");
        if (flag == "--db") { flags.db = value; dbGiven = true; }
        else if (flag == "--postgres") flags.postgres = value;
        else if (flag == "--bind") flags.bind = value;
        else if (flag == "--tls-cert") flags.tlsCert = value;
        else if (flag == "--tls-key") flags.tlsKey = value;
        else if (flag == "--web") flags.web = value;
        else if (flag == "--redis") flags.redis = value;
        else return bad("unknown flag " + flag);
    }
    if (dbGiven && !flags.postgres.empty()) return bad("--db and --postgres name two stores; give one");
    if (!flags.redis.empty() && flags.postgres.empty())
        return bad("--redis ranks the nodes of a --postgres store; a SQLite node ranks in memory");
    // Both empty or both set passes; one alone is refused.
    if (flags.tlsCert.empty() != flags.tlsKey.empty()) return bad("--tls-cert and --tls-key go together");
    parsed.flags = flags;
    return parsed;
}

}  // namespace rollway::server
