/*
 * Gives callers ROLLWAY_VERSION without their including app/BuildVersion.h.
 */
#include "app/Version.h"

#include "app/BuildVersion.h"

namespace rollway {

const char* buildVersion() { return ROLLWAY_VERSION; }

}  // namespace rollway
