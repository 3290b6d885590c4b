/*
 * Drives one TCP or TLS connection byte by byte, so a test controls what is sent and when. The
 * constructor binds, connects and, for TLS, shakes hands; ok() has to be checked before anything
 * else is called. The private write, read and readable hide whether TLS is in use, and send,
 * trickle, answer and closedBy are built on them. Bytes that one call reads are gone for the next,
 * so the order of calls matters.
 */
#include "server/support/RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <openssl/ssl.h>

namespace rollway::test {

struct RawClient::Tls {
    SSL_CTX* context = nullptr;
    SSL* session = nullptr;
    // Frees OpenSSL's objects only: a socket given with SSL_set_fd is not closed with the session,
    // so RawClient closes it itself.
    ~Tls() {
        if (session) SSL_free(session);
        if (context) SSL_CTX_free(context);
    }
};

RawClient::RawClient(int port, bool tls, const std::string& source) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The source port stays 0, so the kernel picks a free one; only the address is chosen by the
    // caller.
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(s);
        return;
    }
    fd_ = s;
    if (!tls) return;
    std::signal(SIGPIPE, SIG_IGN);   // OpenSSL writes with write(): a closed peer is an error, not a signal
    tls_ = std::make_unique<Tls>();
    tls_->context = SSL_CTX_new(TLS_client_method());
    tls_->session = SSL_new(tls_->context);
    SSL_set_fd(tls_->session, fd_);
    if (SSL_connect(tls_->session) != 1) {
        ::close(fd_);
        // Back at -1, ok() is false and the destructor does not close the same number again, which
        // could by then belong to another socket.
        fd_ = -1;
    }
}

RawClient::~RawClient() {
    tls_.reset();
    if (fd_ >= 0) ::close(fd_);
}

long RawClient::write(const char* data, std::size_t size) {
    if (tls_) return SSL_write(tls_->session, data, int(size));
    // MSG_NOSIGNAL does for plain TCP what ignoring SIGPIPE does for TLS: writing to a closed peer
    // returns an error.
    return ::send(fd_, data, size, MSG_NOSIGNAL);
}

long RawClient::read(char* data, std::size_t size) {
    if (tls_) return SSL_read(tls_->session, data, int(size));
    return ::recv(fd_, data, size, 0);
}

bool RawClient::readable(std::chrono::milliseconds timeout) {
    // OpenSSL may hold decrypted bytes from a record it has already read. poll sees only the
    // socket and could wait in vain for them.
    if (tls_ && SSL_pending(tls_->session) > 0) return true;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, int(timeout.count())) > 0;
}

bool RawClient::send(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A write may take only part of the bytes; the loop goes on from where it stopped.
        long n = write(bytes.data() + at, bytes.size() - at);
        if (n <= 0) return false;
        at += std::size_t(n);
    }
    return true;
}

RawClient::Trickled RawClient::trickle(const std::string& bytes, std::chrono::milliseconds gap) {
    Trickled t;
    auto started = std::chrono::steady_clock::now();
    while (t.sent < bytes.size()) {
        if (write(bytes.data() + t.sent, 1) != 1) {
            t.dropped = true;
            break;
        }
        ++t.sent;
        // The gap is spent waiting for the server, so a reaction ends the trickle at once instead
        // of after the pause.
        if (readable(gap)) {   // an answer, or the close
            char buf[4096];
            long n = read(buf, sizeof buf);
            if (n > 0) t.answer.append(buf, std::size_t(n));
            // After an answer the server has 3 seconds to close. closedBy discards what it reads,
            // so answer holds what the single read above returned, at most 4096 bytes.
            t.dropped = n <= 0 || closedBy(std::chrono::seconds(3));
            break;
        }
    }
    t.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    return t;
}

std::string RawClient::answer(std::chrono::milliseconds timeout) {
    std::string out;
    auto until = std::chrono::steady_clock::now() + timeout;
    // With the blank line found at 60 and "Content-Length: 20", the answer is complete at 60 + 4 +
    // 20 = 84 bytes; 16 is the length of "Content-Length: ". Without that header it is never
    // complete, and reading ends at the close or the timeout.
    auto complete = [&] {
        auto end = out.find("\r\n\r\n");
        auto length = out.find("Content-Length: ");
        return end != std::string::npos && length != std::string::npos &&
               out.size() >= end + 4 + std::size_t(std::atoi(out.c_str() + length + 16));
    };
    while (!complete()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // The deadline covers the whole answer, not each read. Once it has passed, 0 is used
        // because poll takes a negative timeout as no limit.
        if (!readable(std::max(left, std::chrono::milliseconds(0)))) break;
        char buf[4096];
        long n = read(buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, std::size_t(n));
    }
    return out;
}

bool RawClient::closedBy(std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readable(left)) return false;
        char buf[4096];
        // Data that still arrives is dropped and the wait goes on; only an end of stream or a read
        // error counts as closed. An answer that matters has to be read before.
        if (read(buf, sizeof buf) <= 0) return true;
    }
}

int statusOf(const std::string& answer) {
    // The status starts at offset 9, after "HTTP/1.1 ", and three digits bring the shortest usable
    // answer to 12 characters.
    if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
    return std::atoi(answer.c_str() + 9);
}

long residentKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

}  // namespace rollway::test
