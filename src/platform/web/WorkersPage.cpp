/*
 * Reports to callers that the page build has no worker threads.
 */
#include "platform/core/Workers.h"

namespace rollway {

bool hasWorkerThreads() { return false; }

}  // namespace rollway
