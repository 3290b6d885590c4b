#include "platform/device/Reachability.h"

namespace rollway {

Reachability::~Reachability() { stopProbe(); }

void Reachability::setReachable(bool reachable) {
    overridden_ = true;
    reachable_ = reachable;
}

void Reachability::reportProbe(bool up) {
    if (!overridden_) reachable_ = up;
    ++probes_;
}

void Reachability::startProbe(std::function<bool()> probe, std::chrono::milliseconds interval) {
    stopProbe();
#ifdef __EMSCRIPTEN__
    // No threads in the page: the device asks the probe every frame (pageProbe), beside the
    // browser's online state; a page's probe never waits.
    (void)interval;
    pageProbe_ = std::move(probe);
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    worker_ = std::thread([this, probe = std::move(probe), interval] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            lock.unlock();
            bool up = probe();
            lock.lock();
            if (stopping_) break;
            if (!overridden_) reachable_ = up;
            ++probes_;
            wake_.wait_for(lock, interval, [this] { return stopping_; });
        }
    });
}

void Reachability::stopProbe() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

}  // namespace rollway
