#include "audio/AudioManager.h"

#include "platform/scene/Engine.h"

namespace rollway {

StaticInstance<AudioManager> AudioManager::Instance;

void AudioManager::created() {
    if (Instance.alive()) {
        engine().destroy(gameObject());
        return;
    }
    Instance.set(this);
}

// The sound table and the sources arrive with the audio work; until then nothing plays.
void AudioManager::playSound(const std::string&) {}
void AudioManager::stopSound(const std::string&) {}
void AudioManager::vibrate() {}

void AudioManager::describe(Describe<AudioManager>& d) {
    d.instance(&Instance)
        .method("playSound", &AudioManager::playSound)
        .method("stopSound", &AudioManager::stopSound);
}

ROLLWAY_REGISTER(AudioManager)

}  // namespace rollway
