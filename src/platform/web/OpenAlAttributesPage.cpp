/*
 * Adds nothing in the page: the caller's attribute list stays unchanged.
 */
#include "platform/audio/OpenAlAttributes.h"

namespace rollway {

void addPlatformAttributes(std::vector<ALCint>&) {}

}  // namespace rollway
