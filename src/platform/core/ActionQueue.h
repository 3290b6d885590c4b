#pragma once
// Work handed to the main thread by other threads (the ad service's callbacks). Any thread
// may post; the main thread drains the queue once per frame, in posting order.

#include <functional>
#include <mutex>
#include <vector>

namespace rollway {

class ActionQueue {
public:
    void post(std::function<void()> action);
    // Main thread only. Runs the actions posted before the call; actions they post run
    // next frame.
    void drain();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace rollway
