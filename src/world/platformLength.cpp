/*
 * Registers the length component; its data and field description are in the header.
 */
#include "world/platformLength.h"

namespace rollway {

ROLLWAY_REGISTER(platformLength)

}  // namespace rollway
