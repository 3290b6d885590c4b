#pragma once
// Whether the internet can be reached. With the embedded backend it always can; an HTTP
// backend installs a probe that a background thread runs now and then. `--offline` forces
// "unreachable" whatever the probe says, and a headless script sets the answer with
// "network on|off", which then holds until it is set again. In a browser there are no
// threads: each frame (frame()) reports the page's online state, and the server's health
// when an HTTP backend gave a probe (one that does not wait), instead. The probe's desktop
// side is ReachabilityDesktop.cpp, its page side platform/web/ReachabilityPage.cpp.
//
// reachable() may be read from any thread; the rest is for the main thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace rollway {

class Reachability {
public:
    Reachability() = default;
    ~Reachability();   // stops the probe
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    bool reachable() const { return !forcedOffline_ && reachable_; }

    // `--offline`: reports unreachable from now on, whatever else says so.
    void setForcedOffline(bool offline) { forcedOffline_ = offline; }
    bool forcedOffline() const { return forcedOffline_; }

    // Sets the answer ("network on|off"); the probe no longer changes it.
    void setReachable(bool reachable);

    // Runs `probe` on a background thread at once and then every `interval`; its result
    // becomes the answer unless setReachable overrode it. `probe` runs on that thread only:
    // it must not touch the game, and should time out within a few seconds, since stopping
    // (and quitting) waits for a probe under way. Replaces any earlier probe.
    void startProbe(std::function<bool()> probe, std::chrono::milliseconds interval);
    void stopProbe();
    // A probe's answer given on the main thread (the browser's online state); like the
    // background probe's, it yields to setReachable.
    void reportProbe(bool up);
    // Each frame, main thread: a page asks its probe here (see above); a desktop's probe
    // has its own thread, so this does nothing.
    void frame();
    // How many times the probe has answered (tests).
    int probeCount() const { return probes_; }

private:
    std::atomic<bool> reachable_{true};
    std::atomic<bool> forcedOffline_{false};
    std::atomic<bool> overridden_{false};
    std::atomic<int> probes_{0};

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::function<bool()> pageProbe_;   // a page's probe, asked each frame
};

}  // namespace rollway
