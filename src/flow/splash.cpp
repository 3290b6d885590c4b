/*
 * Leaves the splash by loading the menu scene by index.
 */
#include "flow/splash.h"

#include "flow/Scenes.h"
#include "platform/scene/Engine.h"

namespace rollway {

void splash::load_Mainmenu() { engine().loadScene(menuScene); }

ROLLWAY_REGISTER(splash)

}  // namespace rollway
