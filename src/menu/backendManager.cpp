#include "menu/backendManager.h"

#include "menu/mainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimator.h"

namespace rollway {

StaticInstance<backendManager> backendManager::instance;

void backendManager::created() {
    if (instance.get() && !instance.is(this) && instance.alive()) {
        engine().destroy(gameObject());
        return;
    }
    instance.set(this);
}

void backendManager::checkAvailibility(std::string name) { notAvailable("name check for '" + name + "'"); }

void backendManager::getLeaderboard() { notAvailable("leaderboard read"); }

// The request fails at once: the indicator goes and the warning panel reports it.
void backendManager::notAvailable(const std::string& what) {
    Log::info("backendManager: " + what + ": the online service is not available yet");
    mainMenuManager* menu = mainMenuManager::instance.get();
    if (!menu) return;
    menu->loadingWebSearches_Object.setActive(false);
    if (Text* report = menu->error_text.get()) report->text = "Online play is not available yet.";
    showAnimated(menu->warningPanel_Object);
}

void backendManager::describe(Describe<backendManager>& d) {
    d.instance(&instance)
        .method("checkAvailibility", &backendManager::checkAvailibility)
        .method("getLeaderboard", &backendManager::getLeaderboard);
}

ROLLWAY_REGISTER(backendManager)

}  // namespace rollway
