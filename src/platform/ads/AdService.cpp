/*
 * Finds the engine's ad service, installing the house-ad one on first use if none is there yet.
 */
#include "platform/ads/AdService.h"

#include "platform/ads/HouseAdService.h"
#include "platform/scene/Engine.h"

namespace rollway {

AdService& AdService::of(Engine& engine) {
    if (auto* ads = engine.system<AdService>()) return *ads;
    return engine.addSystem<AdService>(std::make_unique<HouseAdService>(engine));
}

}  // namespace rollway
