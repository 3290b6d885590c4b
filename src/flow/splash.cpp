/*
 * Leaves the splash by loading scene 1 in one call.
 */
#include "flow/splash.h"

#include "platform/scene/Engine.h"

namespace rollway {

void splash::load_Mainmenu() { engine().loadScene(1); }

ROLLWAY_REGISTER(splash)

}  // namespace rollway
