/*
 * The desktop's answer, which makes workerLaunch() choose std::launch::async.
 */
#include "platform/core/Workers.h"

namespace rollway {

bool hasWorkerThreads() { return true; }

}  // namespace rollway
