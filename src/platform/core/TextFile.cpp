/*
 * Loads a regular file into a string in three stages: stat rules out what must not be opened, the
 * size is held against the limit, then a loop reads until end of file. Each failure goes through
 * one of two lambdas that fill `why` and give nullopt, so a caller gets either the bytes or a
 * reason. On success `why` is left as it was.
 */
#include "platform/core/TextFile.h"

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rollway {

std::optional<std::string> readTextFile(const std::filesystem::path& file, std::string& why, std::size_t limit) {
    auto reason = [&](const char* what) {
        why = what;
        return std::nullopt;
    };
    auto systemReason = [&] {
        why = std::generic_category().message(errno);   // safe on a loading thread, as strerror is not
        return std::nullopt;
    };
    // Looked at before opening: opening a pipe would wait for a writer.
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0) return errno == ENOENT ? reason("it does not exist") : systemReason();
    if (S_ISDIR(st.st_mode)) return reason("it is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return reason("it is not a regular file");
    std::string tooLarge = "it is larger than " + std::to_string(limit) + " bytes";
    // Exactly `limit` bytes still pass: with a limit of 10, a size of 10 is read and 11 is refused
    // before opening.
    if (std::uint64_t(st.st_size) > limit) return reason(tooLarge.c_str());
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemReason();
    std::string text;
    text.reserve(std::size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so the read's own error is kept for the message.
            int saved = errno;
            ::close(fd);
            errno = saved;
            return systemReason();
        }
        text.append(buf, std::size_t(n));
        if (text.size() > limit) {   // grew while read
            ::close(fd);
            return reason(tooLarge.c_str());
        }
    }
    ::close(fd);
    return text;
}

}  // namespace rollway
