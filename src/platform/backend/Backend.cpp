/*
 * Turns each request into a job that calls the blocking service and yields a closure, the answer,
 * which later runs the right handler on the main thread. send() queues the job, whoever carries it
 * out puts the answer in answers_, and deliver() runs what has arrived. The mutex guards the two
 * queues, underWay_ and stopping_; pending_ and loggedIn_ belong to the main thread and need no
 * lock. A login has to be answered before the other requests are let through.
 */
#include "platform/backend/Backend.h"

#include <chrono>

#include "platform/backend/EmbeddedBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"

namespace rollway {

Backend& Backend::of(Engine& engine) {
    if (auto* backend = engine.system<Backend>()) return *backend;
    if (std::unique_ptr<BackendService> service = defaultService()) return install(engine, std::move(service));
    return install(engine, std::make_unique<EmbeddedBackend>(engine.config().dataDir));
}

Backend& Backend::install(Engine& engine, std::unique_ptr<BackendService> service) {
    // The probe has to be fetched here, while this function still owns the service; the last line
    // moves it into the Backend.
    if (auto probe = service->healthProbe())
        Device::of(engine).network().startProbe(std::move(probe), std::chrono::seconds(2));
    Log::info("backend: " + service->describe());
    return engine.addSystem<Backend>(std::make_unique<Backend>(std::move(service), 4, engine.config().headless));
}

Backend::Backend(std::unique_ptr<BackendService> service, int workers, bool settleEachFrame)
    : service_(std::move(service)), settleEachFrame_(settleEachFrame) {
    startWorkers(workers);
}

// Jobs not yet begun are dropped, while a worker inside a service call finishes it first. Joining
// before the members go keeps service_ and the captured `this` valid for that call.
Backend::~Backend() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void Backend::send(std::function<std::function<void()>()> work) {
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(work));
        // Raised under the same lock as the push, so settle() cannot find the count at 0 while a
        // job still waits in the queue.
        ++underWay_;
    }
    wake_.notify_one();
}

void Backend::deliver() {
    std::vector<std::function<void()>> arrived;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole batch lets the handlers run without the lock, so a handler may send
        // another request. Answers that arrive meanwhile wait for the next deliver().
        arrived.swap(answers_);
    }
    for (auto& answer : arrived) {
        // Lowered first, so a handler that reads pending() no longer counts its own request.
        --pending_;
        answer();
    }
}

// loggedIn_ changes when the login's answer is delivered, not when it is sent: a request made
// straight after login() in the same frame is still refused.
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
        // A call without a result needs its own branch, since a void value cannot be captured.
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            return [done = std::move(done)] { done(); };
        } else {
            // The call runs now, on the thread carrying out the job; the closure stores its result
            // and leaves `done` for the main thread.
            return [done = std::move(done), result = call()] { done(result); };
        }
    } catch (const BackendError& error) {
        // Just BackendError becomes an answer. BackendPending passes through to whoever runs the
        // job, which is how a page knows to try again.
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

// The handler gets a reference to rows held by the answer, which is destroyed once deliver() ends,
// so it must copy what it wants to keep.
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
