#pragma once
// The threads that run requests which touch the store, so that the front's few threads
// never wait on a disk or a database. The queue is bounded: a job that finds every worker
// busy and the queue full is refused at once (the front answers 503 with Retry-After), so a
// slow store costs waiting clients a quick refusal, never the front's memory or its other
// connections. submit() from any thread; the destructor runs what is queued, then joins.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rollway::server {

class WorkerPool {
public:
    WorkerPool(int threads, std::size_t queueLimit);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False (and `job` dropped) when the queue is full.
    bool submit(std::function<void()> job);

private:
    void work();

    std::size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    int sleeping_ = 0;   // workers waiting on ready_: a job for a busy pool wakes no one
    std::vector<std::thread> threads_;
};

}  // namespace rollway::server
