/*
 * Plays the game's sounds by name and vibrates the device, each subject to a switch kept in the
 * player's store. Creation gives every entry of the sounds list an audio source, the start reads
 * the switches, and later calls look up the entry and work on its source. The switches are held as
 * copies, so getPrefs_State has to run again after the store changes. The free functions at the
 * end pass calls on to the shared instance.
 */
#include "audio/AudioManager.h"

#include <algorithm>

#include "economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/scene/Singleton.h"

namespace rollway {

StaticInstance<AudioManager> AudioManager::Instance;

void AudioManager::created() {
    // An object that fails the claim stops here, so its entries get no source.
    if (!claimInstance(*this, Instance, Survives::Loads)) return;
    // Each entry has its own source, so different sounds overlap and one played again restarts.
    for (Sounds& s : sounds) {
        AudioSource& source = object()->add<AudioSource>();
        source.clip = s.clip;
        source.volume = s.volume;
        source.pitch = s.pitch;
        source.loop = s.loop;
        s.audioSource = Ref<AudioSource>(&source);
    }
}

void AudioManager::started() { getPrefs_State(); }

void AudioManager::getPrefs_State() {
    PrefsStore& prefs = engine().prefs();
    // A switch never saved counts as on. Only the value 1 means on; any other number turns it off.
    isSfxToggleOn = prefs.getInt(storeKey::sfxToggle, 1) == 1;
    isVibrationToggleOn = prefs.getInt(storeKey::vibrationToggle, 1) == 1;
}

// Names must match exactly. If two entries share a name, the first one wins.
Sounds* AudioManager::entry(const std::string& name) {
    for (Sounds& s : sounds)
        if (s.clipName == name) return &s;
    return nullptr;
}

void AudioManager::playSound(const std::string& name) {
    // The switch is tested before the name, so an unknown name gives no warning while sound is
    // off.
    if (!isSfxToggleOn) {
        Log::info("Sfx Toggle is off in Menu ");
        return;
    }
    Sounds* s = entry(name);
    if (!s) {
        Log::warning("Sound: " + name + " not exist!");
        return;
    }
    if (AudioSource* source = s->audioSource.get()) source->play();
}

void AudioManager::playSoundAt(const std::string& name, float loudness) {
    Sounds* s = isSfxToggleOn ? entry(name) : nullptr;
    // Scales from the entry's own volume, not the source's current one, so repeated calls don't
    // add up: 0.8 at loudness 0.5 gives 0.4 every time. With sound off or an unknown name nothing
    // is changed, and playSound below writes the log line.
    if (AudioSource* source = s ? s->audioSource.get() : nullptr) source->volume = s->volume * std::clamp(loudness, 0.0f, 1.0f);
    playSound(name);
}

// Ignores the switch, so a sound already playing can still be stopped after sound is turned off.
void AudioManager::stopSound(const std::string& name) {
    Sounds* s = entry(name);
    if (!s) {
        Log::warning("Sound: " + name + " not exist!");
        return;
    }
    if (AudioSource* source = s->audioSource.get()) source->stop();
}

void AudioManager::changeMusic(const std::string& currentMusicName, const std::string& nextMusicName) {
    Sounds* current = entry(currentMusicName);
    // An unknown current name ends the change here, and the next piece does not start either.
    if (!current) {
        Log::warning("Sound: " + currentMusicName + " not valid!");
        return;
    }
    if (AudioSource* source = current->audioSource.get()) source->stop();
    playSound(nextMusicName);
}

void AudioManager::vibrate() {
    if (isVibrationToggleOn) Device::of(engine()).vibrate();
    else Log::info("vibration toggle is off in menu");
}

void AudioManager::describe(Describe<AudioManager>& d) {
    d.instance(&Instance)
        .field("sounds", &AudioManager::sounds)
        .field("isSfxToggleOn", &AudioManager::isSfxToggleOn)
        .field("isVibrationToggleOn", &AudioManager::isVibrationToggleOn)
        .method("playSound", &AudioManager::playSound)
        .method("stopSound", &AudioManager::stopSound)
        .method("vibrate", &AudioManager::vibrate)
        .method("getPrefs_State", &AudioManager::getPrefs_State);
}

// Callers need no instance of their own; before one exists, or after it is gone, the call does
// nothing.
void playSound(const std::string& name) {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->playSound(name);
}

void playSoundAt(const std::string& name, float loudness) {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->playSoundAt(name, loudness);
}

void stopSound(const std::string& name) {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->stopSound(name);
}

void vibrate() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->vibrate();
}

ROLLWAY_REGISTER(AudioManager)

}  // namespace rollway
