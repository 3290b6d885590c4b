/*
 * Registers the class so that bindings can find it by name.
 */
#include "platform/scene/ActiveSwitch.h"

namespace rollway {
ROLLWAY_REGISTER(ActiveSwitch)
}
