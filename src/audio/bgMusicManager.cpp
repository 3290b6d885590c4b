/*
 * Swaps the clip of one music source between two loaded tracks. Start-up loads both clips and
 * reads the stored setting before the first switchSound, which depends on them. Nothing here
 * watches the setting or the game state, so switchSound has to be called again after either
 * changes.
 */
#include "audio/bgMusicManager.h"

#include "economy/StoreKeys.h"
#include "flow/gameManager.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/scene/Singleton.h"

namespace rollway {

StaticInstance<bgMusicManager> bgMusicManager::Instance;

void bgMusicManager::created() {
    if (!claimInstance(*this, Instance, Survives::Loads)) return;
}

void bgMusicManager::started() {
    maimenu_Music = AudioClip::load("MainMenu");
    game_Music = AudioClip::load("Game2");
    getPrefs_State();
    switchSound();
}

// A store without the key counts as music on; a stored value other than 1 counts as off.
void bgMusicManager::getPrefs_State() { isbgMusicOn = engine().prefs().getInt(storeKey::bgMusic, 1) == 1; }

void bgMusicManager::switchSound() {
    AudioSource* source = Audio.get();
    if (!source) return;
    if (!isbgMusicOn) {
        source->stop();
        return;
    }
    source->pause();
    // With no gameManager registered, the menu clip is chosen.
    gameManager* game = gameManager::Instance.get();
    source->setClip(game && game->isGameStarted ? game_Music : maimenu_Music);
    source->play();
}

void bgMusicManager::describe(Describe<bgMusicManager>& d) {
    d.instance(&Instance)
        .field("Audio", &bgMusicManager::Audio)
        .field("maimenu_Music", &bgMusicManager::maimenu_Music)
        .field("game_Music", &bgMusicManager::game_Music)
        .field("isbgMusicOn", &bgMusicManager::isbgMusicOn)
        .method("switchSound", &bgMusicManager::switchSound)
        .method("getPrefs_State", &bgMusicManager::getPrefs_State);
}

AudioSource* musicSource() {
    bgMusicManager* music = bgMusicManager::Instance.get();
    return music ? music->Audio.get() : nullptr;
}

ROLLWAY_REGISTER(bgMusicManager)

}  // namespace rollway
