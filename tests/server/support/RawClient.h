#pragma once
// A client that sends exactly the bytes a test gives, as fast or as slowly as it is told,
// over plain TCP or TLS, from a chosen loopback address: what hostile clients do to
// rollway-server. One connection per object.

#include <chrono>
#include <memory>
#include <string>

namespace rollway::test {

class RawClient {
public:
    // Connects from `source` (127.0.0.x) to 127.0.0.1:port; with `tls`, completes the TLS
    // handshake first (the server's certificate is not checked). ok() is false when either failed.
    RawClient(int port, bool tls = false, const std::string& source = "127.0.0.1");
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool ok() const { return fd_ >= 0; }

    // Sends all of `bytes`; false when the server closed first.
    bool send(const std::string& bytes);

    // Sends `bytes` one at a time, `gap` apart, until all are sent or the server closes or
    // answers. What happened:
    struct Trickled {
        std::size_t sent = 0;           // bytes that went out before it ended
        bool dropped = false;           // the server closed the connection
        std::string answer;             // what the server said, if anything
        std::chrono::milliseconds took{0};
    };
    Trickled trickle(const std::string& bytes, std::chrono::milliseconds gap);

    // Reads an answer: up to the end of the body it announces, or the close, or `timeout`.
    std::string answer(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Whether the server has closed the connection (waits up to `timeout` to find out).
    bool closedBy(std::chrono::milliseconds timeout);

private:
    long write(const char* data, std::size_t size);
    long read(char* data, std::size_t size);
    // Waits until the socket can be read; false when `timeout` passed first.
    bool readable(std::chrono::milliseconds timeout);

    int fd_ = -1;
    struct Tls;
    std::unique_ptr<Tls> tls_;
};

// The status of an HTTP answer ("HTTP/1.1 431 ..." is 431); 0 when there is none.
int statusOf(const std::string& answer);

// The resident memory of a process in KiB (VmRSS in /proc/PID/status); 0 when unknown.
long residentKiB(int pid);

}  // namespace rollway::test
