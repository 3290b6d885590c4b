/*
 * Gathers actions under a mutex and runs them outside it, from a swapped-out list, so an action
 * can itself post without deadlocking.
 */
#include "platform/core/ActionQueue.h"

namespace rollway {

void ActionQueue::post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(action));
}

void ActionQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        running_.swap(pending_);
    }
    for (auto& action : running_) action();
    running_.clear();
}

}  // namespace rollway
