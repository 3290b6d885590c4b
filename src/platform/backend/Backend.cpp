#include "platform/backend/Backend.h"

#include <chrono>

#include "platform/backend/EmbeddedBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#ifdef __EMSCRIPTEN__
#include "platform/backend/ServerApi.h"
#include "platform/web/Browser.h"
#include "platform/web/FetchTransport.h"
#else
#include "platform/backend/HttpBackend.h"
#endif

namespace rollway {

Backend& Backend::of(Engine& engine) {
    if (auto* backend = engine.system<Backend>()) return *backend;
#ifdef __EMSCRIPTEN__
    // A page served by rollway-server reaches its API on the same origin; else the embedded one.
    if (browser::servedByRollwayServer())
        return install(engine, std::make_unique<ServerApiService>(std::make_unique<FetchTransport>()));
#else
    // The build's default server, else the embedded leaderboard.
    if (std::string url = ROLLWAY_SERVER_URL; !url.empty()) {
        HttpBackend::Settings settings;
        settings.baseUrl = url;
        return install(engine, std::make_unique<HttpBackend>(settings));
    }
#endif
    return install(engine, std::make_unique<EmbeddedBackend>(engine.config().dataDir));
}

Backend& Backend::install(Engine& engine, std::unique_ptr<BackendService> service) {
    if (auto probe = service->healthProbe())
        Device::of(engine).network().startProbe(std::move(probe), std::chrono::seconds(2));
    Log::info("backend: " + service->describe());
    return engine.addSystem<Backend>(std::make_unique<Backend>(std::move(service), 4, engine.config().headless));
}

Backend::Backend(std::unique_ptr<BackendService> service, int workers, bool settleEachFrame)
    : service_(std::move(service)), settleEachFrame_(settleEachFrame) {
#ifdef __EMSCRIPTEN__
    (void)workers;   // a page has no threads: runInPage carries the requests out
#else
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { workerLoop(); });
#endif
}

Backend::~Backend() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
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

void Backend::send(std::function<std::function<void()>()> work) {
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(work));
        ++underWay_;
    }
    wake_.notify_one();
}

#ifdef __EMSCRIPTEN__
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
#else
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
#endif

void Backend::deliver() {
    std::vector<std::function<void()>> arrived;
    {
        std::lock_guard lock(mutex_);
        arrived.swap(answers_);
    }
    for (auto& answer : arrived) {
        --pending_;
        answer();
    }
}

bool Backend::admitted(const char* request) {
    if (loggedIn_) return true;
    Log::info(std::string("backend: ") + request + " refused: no login has succeeded yet");
    return false;
}

namespace {

// Runs `call` and turns its outcome into the handler call the main thread makes.
template <class Call, class Done>
std::function<void()> outcome(Call& call, Done done, Backend::Failure failed) {
    try {
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            return [done = std::move(done)] { done(); };
        } else {
            return [done = std::move(done), result = call()] { done(result); };
        }
    } catch (const BackendError& error) {
        return [failed = std::move(failed), error] { failed(error); };
    }
}

}  // namespace

void Backend::login(const std::string& customId, std::function<void(const BackendLogin&)> done, Failure failed) {
    // The login is marked on the main thread, before its handler runs.
    auto marked = [this, done = std::move(done)](const BackendLogin& result) {
        loggedIn_ = true;
        done(result);
    };
    send([this, customId, marked, failed] {
        auto call = [&] { return service_->login(customId); };
        return outcome(call, marked, failed);
    });
}

void Backend::findAccount(const std::string& displayName, std::function<void()> done, Failure failed) {
    if (!admitted("account lookup")) return;
    send([this, displayName, done, failed] {
        auto call = [&] { service_->findAccount(displayName); };
        return outcome(call, done, failed);
    });
}

void Backend::setDisplayName(const std::string& displayName, std::function<void()> done, Failure failed) {
    if (!admitted("display-name update")) return;
    send([this, displayName, done, failed] {
        auto call = [&] { service_->setDisplayName(displayName); };
        return outcome(call, done, failed);
    });
}

void Backend::startRun(const std::string& environment, std::function<void()> done, Failure failed) {
    if (!admitted("run start")) return;
    send([this, environment, done, failed] {
        auto call = [&] { service_->startRun(environment); };
        return outcome(call, done, failed);
    });
}

void Backend::postStatistic(std::int32_t value, std::function<void()> done, Failure failed) {
    if (!admitted("statistics update")) return;
    send([this, value, done, failed] {
        auto call = [&] { service_->postStatistic(value); };
        return outcome(call, done, failed);
    });
}

void Backend::readBoard(std::int64_t start, int count, std::function<void(const std::vector<BackendEntry>&)> done,
                        Failure failed, BackendBoard board) {
    if (!admitted("leaderboard read")) return;
    send([this, start, count, done, failed, board] {
        auto call = [&] { return service_->readBoard(start, count, board); };
        return outcome(call, done, failed);
    });
}

void Backend::readAroundMe(std::function<void(const BackendRank&)> done, Failure failed, BackendBoard board) {
    if (!admitted("around-me read")) return;
    send([this, done, failed, board] {
        auto call = [&] { return service_->readAroundMe(board); };
        return outcome(call, done, failed);
    });
}

}  // namespace rollway
