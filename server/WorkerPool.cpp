/*
 * Submitters and workers share one queue under one mutex: submit() appends at the back, work()
 * takes from the front and runs the job with the mutex released, so jobs start in order and a slow
 * one blocks neither side.
 */
#include "WorkerPool.h"

namespace rollway::server {

WorkerPool::WorkerPool(int threads, std::size_t queueLimit) : queueLimit_(queueLimit) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
}

bool WorkerPool::submit(std::function<void()> job) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= queueLimit_) return false;
        queue_.push_back(std::move(job));
        // Skipping the wake-up loses no job: a worker that is busy now tests the queue before it
        // waits again.
        wake = sleeping_ > 0;
    }
    if (wake) ready_.notify_one();
    return true;
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ++sleeping_;
            ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            --sleeping_;
            if (queue_.empty()) return;   // stopping, and nothing left to run
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
    }
}

}  // namespace rollway::server
