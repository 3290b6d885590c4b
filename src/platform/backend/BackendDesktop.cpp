#include "platform/backend/Backend.h"

#include "platform/backend/HttpBackend.h"
#include "platform/core/Log.h"

// The desktop's side: requests carried out on worker threads, the build's default server.

namespace rollway {

// The build's default server, else (nullptr) the embedded leaderboard.
std::unique_ptr<BackendService> Backend::defaultService() {
    if (std::string url = ROLLWAY_SERVER_URL; !url.empty()) {
        HttpBackend::Settings settings;
        settings.baseUrl = url;
        return std::make_unique<HttpBackend>(settings);
    }
    return nullptr;
}

void Backend::startWorkers(int workers) {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

void Backend::workerLoop() {
    for (;;) {
        std::function<std::function<void()>()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::function<void()> answer = job();
        {
            std::lock_guard lock(mutex_);
            answers_.push_back(std::move(answer));
            --underWay_;
        }
        answered_.notify_all();
    }
}

void Backend::beginFrame() {
    // The longest a request can take is its connect and read timeouts.
    if (settleEachFrame_ && !settle(std::chrono::seconds(30))) Log::info("backend: requests still under way after 30 s");
    if (!settleEachFrame_) deliver();
}

bool Backend::settle(std::chrono::milliseconds limit) {
    bool all;
    {
        std::unique_lock lock(mutex_);
        all = answered_.wait_for(lock, limit, [&] { return underWay_ == 0; });
    }
    deliver();
    return all;
}

}  // namespace rollway
