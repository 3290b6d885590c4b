#pragma once
// How many connections the server holds open, in all and per peer address, so that one
// address (or a crowd) cannot take every socket and every byte of memory. A connection is
// admitted when it is accepted and released when it closes. Any thread.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rollway::server {

class ConnectionLimits {
public:
    // 0 in either: no limit of that kind.
    ConnectionLimits(std::size_t inAll, std::size_t perAddress) : inAll_(inAll), perAddress_(perAddress) {}

    // True when the connection may stay (and is then counted until release()).
    bool admit(const std::string& address);
    void release(const std::string& address);
    std::size_t open() const;

private:
    std::size_t inAll_;
    std::size_t perAddress_;
    mutable std::mutex mutex_;
    std::size_t open_ = 0;
    std::unordered_map<std::string, std::size_t> byAddress_;
};

}  // namespace rollway::server
