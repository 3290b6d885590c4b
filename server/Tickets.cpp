/*
 * Issues random session tickets and turns a presented ticket back into its account. Both
 * directions work on the ticket's hash: issuing writes it to the store and then to an in-process
 * map, while checking tries the map first and falls back to the store. Times are wall-clock
 * milliseconds since the epoch, so an end time read from the store can be compared with the
 * present directly.
 */
#include "Tickets.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

#include <openssl/evp.h>

namespace rollway::server {
namespace {

constexpr std::size_t ticketBytes = 32;       // 256 bits
constexpr std::size_t ticketLength = 43;      // their base64url form, unpadded
constexpr std::int64_t recheckMs = 60'000;    // how long a checked ticket is trusted without the store
constexpr std::size_t maxKnown = 200'000;     // remembered tickets before the memory starts over

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::array<unsigned char, ticketBytes> secureRandom() {
    std::array<unsigned char, ticketBytes> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the
        // loop carries on from what it already has.
        ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("the system's secure random generator failed");
        got += std::size_t(n);
    }
    return bytes;
}

std::string base64url(const unsigned char* data, std::size_t size) {
    std::string out;
    out.reserve((size * 4 + 2) / 3);
    for (std::size_t i = 0; i < size; i += 3) {
        std::uint32_t chunk = std::uint32_t(data[i]) << 16;
        if (i + 1 < size) chunk |= std::uint32_t(data[i + 1]) << 8;
        if (i + 2 < size) chunk |= data[i + 2];
        // Rounds the remaining bytes * 4 / 3 up, with 4 as the most per group. For 32 bytes, ten
        // full groups give 40 characters and the last 2 bytes give 2 + 1 = 3, hence 43.
        std::size_t chars = std::min<std::size_t>(4, (size - i) * 4 / 3 + ((size - i) * 4 % 3 ? 1 : 0));
        for (std::size_t k = 0; k < chars; ++k) out += alphabet[(chunk >> (18 - 6 * k)) & 0x3F];
    }
    return out;
}

}  // namespace

Tickets::Tickets(leaderboard::LeaderboardStore& store, std::chrono::seconds lifetime)
    : store_(store), lifetime_(lifetime) {}

std::string Tickets::hash(std::string_view ticket) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(ticket.data(), ticket.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

bool Tickets::wellFormed(std::string_view ticket) {
    return ticket.size() == ticketLength && std::all_of(ticket.begin(), ticket.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

Tickets::Issued Tickets::issue(leaderboard::AccountId account) {
    auto bytes = secureRandom();
    std::string ticket = base64url(bytes.data(), bytes.size());
    std::string digest = hash(ticket);
    std::int64_t now = nowMs();
    std::int64_t expires = now + std::chrono::duration_cast<std::chrono::milliseconds>(lifetime_).count();
    // The store comes first: if addSession throws, nothing is remembered and no ticket is handed
    // out.
    store_.addSession(digest, account, expires);
    remember(digest, Known{account, expires, std::min(expires, now + recheckMs)});
    return {std::move(ticket), lifetime_};
}

std::optional<leaderboard::AccountId> Tickets::check(std::string_view ticket) {
    if (!wellFormed(ticket)) return std::nullopt;
    std::string digest = hash(ticket);
    std::int64_t now = nowMs();
    {
        std::shared_lock lock(mutex_);
        auto found = known_.find(digest);
        // One comparison is enough here, because recheckAtMs is never set later than the ticket's
        // end. The shared lock ends with this block, so the store read below holds up no other
        // thread.
        if (found != known_.end() && now < found->second.recheckAtMs) return found->second.account;
    }
    auto session = store_.session(digest);
    if (!session || session->expiresAtMs <= now) return std::nullopt;
    // A ticket with 20 s left is remembered for 20 s, not 60.
    remember(digest, Known{session->account, session->expiresAtMs, std::min(session->expiresAtMs, now + recheckMs)});
    return session->account;
}

void Tickets::remember(const std::string& digest, const Known& known) {
    std::unique_lock lock(mutex_);
    // Dropping everything loses no session: a forgotten ticket costs one store read at its next
    // check.
    if (known_.size() >= maxKnown) known_.clear();
    known_[digest] = known;
}

}  // namespace rollway::server
