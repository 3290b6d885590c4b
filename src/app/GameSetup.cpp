#include "app/GameSetup.h"

#include "platform/ads/AdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace rollway {

const std::vector<std::string>& gameScenes() {
    static const std::vector<std::string> scenes = {"splash.json", "menu.json", "game.json"};
    return scenes;
}

void installGameSystems(Engine& engine) {
    UiSystem::of(engine);
    PhysicsWorld::of(engine);
    Device::of(engine);
    AudioSystem::of(engine);
    AdService::of(engine);   // the house ads, until an outside network's adapter is installed here
}

}  // namespace rollway
