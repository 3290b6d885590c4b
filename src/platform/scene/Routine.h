#pragma once
// Timed routines: C++20 coroutines owned by a behaviour's object. A routine runs at once up
// to its first wait, then resumes in the routine phase of later frames. It ends with its
// object. Waits:
//   co_await WaitSeconds{0.3f};  // game time: stands still while the time scale is 0
//   co_await NextFrame{};        // one frame, whatever the time scale

#include <coroutine>

namespace rollway {

class Engine;

class Routine {
public:
    struct promise_type {
        Engine* engine = nullptr;   // set when the routine is started
        double resumeAtTime = 0;    // game time at which a seconds wait ends
        long long resumeAtFrame = 0;
        bool waitingSeconds = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle release() { Handle h = handle_; handle_ = {}; return h; }

private:
    Handle handle_{};
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace rollway
