/*
 * Registers Probe once, so scene files can name its class.
 */
#include "Probe.h"

namespace rollway::test {
ROLLWAY_REGISTER(Probe)
}
