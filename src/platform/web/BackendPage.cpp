#include "platform/backend/Backend.h"

#include "platform/backend/ServerApi.h"
#include "platform/web/Browser.h"
#include "platform/web/FetchTransport.h"

// The page's side: no threads, so the requests are carried out on the main thread at the
// start of a frame (runInPage); a page served by rollway-server reaches its API.

namespace rollway {

// A page served by rollway-server reaches its API on the same origin; else (nullptr) the embedded one.
std::unique_ptr<BackendService> Backend::defaultService() {
    if (browser::servedByRollwayServer()) return std::make_unique<ServerApiService>(std::make_unique<FetchTransport>());
    return nullptr;
}

void Backend::startWorkers(int) {}   // a page has no threads: runInPage carries the requests out

void Backend::runInPage() {
    while (!jobs_.empty()) {
        std::function<std::function<void()>()>& job = jobs_.front();
        std::function<void()> answer;
        try {
            answer = job();
        } catch (const BackendPending&) {
            return;   // its reply is not in yet: it and those behind it go on waiting
        }
        jobs_.pop_front();
        answers_.push_back(std::move(answer));
        --underWay_;
    }
}

void Backend::beginFrame() {
    runInPage();
    deliver();
}

bool Backend::settle(std::chrono::milliseconds) {
    runInPage();   // a page cannot wait: what is not in yet stays under way
    deliver();
    return underWay_ == 0;
}

}  // namespace rollway
