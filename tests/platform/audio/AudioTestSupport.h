#pragma once
// Test support for the audio tests: a throw-away clip folder holding tones of known
// lengths, and a way to run OpenAL in a child process (OpenAL Soft reads its configuration
// once per process, so each OpenAL scenario gets a fresh one).

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace rollway::test {

// A clip folder of the test's own, in force (through $ROLLWAY_AUDIO_DIR) while it lives.
class ClipFolder {
public:
    ClipFolder() {
        Log::setEcho(false);
        const char* old = std::getenv("ROLLWAY_AUDIO_DIR");
        if (old) previous_ = old;
        ::setenv("ROLLWAY_AUDIO_DIR", dir_.path().c_str(), 1);
        AudioClip::clearCache();
    }
    ~ClipFolder() {
        if (previous_) ::setenv("ROLLWAY_AUDIO_DIR", previous_->c_str(), 1);
        else ::unsetenv("ROLLWAY_AUDIO_DIR");
        AudioClip::clearCache();
    }
    // A mono 440 Hz tone of exactly `seconds`, as <name>.wav.
    void tone(const std::string& name, double seconds, double hz = 440) const {
        PcmSound s;
        s.samples.resize(std::size_t(std::lround(seconds * s.sampleRate)));
        for (std::size_t i = 0; i < s.samples.size(); ++i)
            s.samples[i] = std::int16_t(12000 * std::sin(2 * 3.14159265358979 * hz * double(i) / s.sampleRate));
        writeWav(dir_.path() / (name + ".wav"), s);
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::optional<std::string> previous_;
};

// Runs `body` in a forked child and returns its exit code (124 if it ran past `timeout`,
// 125 if it crashed). The child reports failures on standard error.
inline int runInChild(const std::function<int()>& body, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    if (pid < 0) return 126;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return 124;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}

inline double rms(const PcmSound& s) {
    if (s.samples.empty()) return 0;
    double sum = 0;
    for (std::int16_t v : s.samples) sum += double(v) * v;
    return std::sqrt(sum / double(s.samples.size()));
}

inline int peak(const PcmSound& s) {
    int p = 0;
    for (std::int16_t v : s.samples) p = std::max(p, std::abs(int(v)));
    return p;
}

}  // namespace rollway::test
