/*
 * Waits in a routine begun at start, then invokes the bindings in list order.
 */
#include "platform/scene/Timer.h"

#include "platform/scene/Engine.h"

namespace rollway {

void Timer::started() { startRoutine(run()); }

Routine Timer::run() {
    co_await WaitSeconds{seconds};
    // Copied after the wait, so bindings added during it still run.
    auto bindings = onElapsed;  // a binding may unload this scene
    for (const auto& b : bindings) b.invoke(engine());
}

void Timer::describe(Describe<Timer>& d) {
    d.field("seconds", &Timer::seconds).field("onElapsed", &Timer::onElapsed);
}

ROLLWAY_REGISTER(Timer)

}  // namespace rollway
