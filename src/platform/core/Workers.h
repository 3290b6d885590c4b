#pragma once
// Whether the program has worker threads. A desktop has; a page has one thread, so what a
// desktop does on a worker (reading a scene, baking fonts, an ad network's callback) it does
// on the main thread instead, and it never sleeps there. The answer is the platform's:
// WorkersDesktop.cpp, platform/web/WorkersPage.cpp.

#include <future>

namespace rollway {

bool hasWorkerThreads();

// std::launch::async where there are worker threads; else deferred: the work is done on
// the main thread when its result is asked for.
inline std::launch workerLaunch() { return hasWorkerThreads() ? std::launch::async : std::launch::deferred; }

}  // namespace rollway
