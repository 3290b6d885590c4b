/*
 * Runs the probe on one worker thread, with the mutex guarding the stop flag and the condition
 * variable cutting the wait short.
 */
#include "platform/device/Reachability.h"

namespace rollway {

void Reachability::startProbe(std::function<bool()> probe, std::chrono::milliseconds interval) {
    stopProbe();
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    worker_ = std::thread([this, probe = std::move(probe), interval] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            // Unlocked while the probe runs, so stopProbe can set the flag meanwhile; the result
            // is then dropped and not counted.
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

void Reachability::frame() {}

}  // namespace rollway
