/*
 * Sets the engine up in two steps: installGameSystems brings in the platform systems, and
 * applyStartOptions then turns parsed command-line options into device state, stored preferences
 * and a configured bot.
 */
#include "app/GameSetup.h"

#include <iterator>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "economy/StoreKeys.h"
#include "flow/Scenes.h"
#include "platform/ads/AdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "world/Environments.h"

namespace rollway {

const std::vector<std::string>& gameScenes() {
    static const std::vector<std::string> scenes(std::begin(sceneFiles), std::end(sceneFiles));
    return scenes;
}

void installGameSystems(Engine& engine) {
    UiSystem::of(engine);
    PhysicsWorld::of(engine);
    Device::of(engine);
    AudioSystem::of(engine);
    AdService::of(engine);   // the house ads, until an outside network's adapter is installed here
}

void applyStartOptions(Engine& engine, const Options& options) {
    Device::of(engine).network().setForcedOffline(options.offline);
    // An empty name leaves the stored selection as it was.
    if (!options.env.empty()) {
        // The catalogue opens on it too, so a run started from the menu keeps it.
        engine.prefs().setString(storeKey::selectedEnv, options.env);
        if (const auto i = environmentIndex(options.env)) engine.prefs().setInt(storeKey::selectedItemIndex, int(*i));
    }
    if (options.autoplay) {
        // install returns a bot that already exists, and the revive choice then has no effect; the
        // three settings below are applied either way.
        Autoplay& bot = Autoplay::install(engine, options.autoplayRevive);
        bot.letGoAtScore(options.autoplayUntil);
        // Without a seed the bot draws from seed 0, so its mistakes follow the same sequence of
        // draws in each run.
        bot.makeMistakes(options.autoplayMistakes, options.seed.value_or(0));
        bot.varyAnswers(options.autoplayVary);
    }
}

}  // namespace rollway
