/*
 * Supplies the coroutine side of timed waits: each wait writes its wake-up condition into the
 * promise before suspending, and Routine destroys a frame it still owns.
 */
#include "platform/scene/Routine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rollway {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type; swallowing it here lets the coroutine finish instead of
        // throwing into whoever resumed it.
        throw;
    } catch (const std::exception& e) {
        Log::warning(std::string("routine stopped by an error: ") + e.what());
    } catch (...) {
        Log::warning("routine stopped by an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitingSeconds = true;
    // An absolute time: 0.5 seconds awaited at 10.0 ends at 10.5.
    p.resumeAtTime = p.engine ? p.engine->time().time + double(seconds) : 0;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitingSeconds = false;
    p.resumeAtFrame = p.engine ? p.engine->time().frameCount + 1 : 0;
}

}  // namespace rollway
