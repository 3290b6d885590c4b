/*
 * Counts open connections in all and per address under one mutex, so the checks and the increments
 * of an admission are one step.
 */
#include "ConnectionLimits.h"

namespace rollway::server {

bool ConnectionLimits::admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (inAll_ && open_ >= inAll_) return false;
    auto it = byAddress_.find(address);
    if (perAddress_ && it != byAddress_.end() && it->second >= perAddress_) return false;
    ++byAddress_[address];
    ++open_;
    return true;
}

void ConnectionLimits::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = byAddress_.find(address);
    if (it == byAddress_.end()) return;
    // An address's entry goes at zero, so the map holds only addresses with open connections.
    if (--it->second == 0) byAddress_.erase(it);
    --open_;
}

std::size_t ConnectionLimits::open() const {
    std::lock_guard lock(mutex_);
    return open_;
}

}  // namespace rollway::server
