/*
 * Turns presses on three toggles into changes of the live flags held by the two audio managers,
 * and keeps the stored copies in step. A press sets the flag, stores it, updates the picture and,
 * when switching on, gives a click or a vibration as a sign. The panel holds no setting of its
 * own: the pictures are drawn again from the managers' flags each frame, so a flag changed
 * elsewhere shows up too.
 */
#include "audio/soundSettingManager.h"

#include "audio/AudioManager.h"
#include "audio/bgMusicManager.h"
#include "economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace rollway {

void soundSettingManager::show(const Ref<Button>& button, bool on) const {
    if (Button* b = button.get())
        if (Image* picture = b->object()->find<Image>()) picture->sprite = on ? onState_Toggle : offState_Toggle;
}

// Stored at once and committed, so the choice survives however the game ends.
void soundSettingManager::keep(const char* key, bool on) {
    PrefsStore& prefs = engine().prefs();
    // Start-up reads the music key back by comparing with 1, so on has to be written as exactly 1.
    prefs.setInt(key, on ? 1 : 0);
    prefs.flush();
}

void soundSettingManager::frame() { toggle_setStates(); }

void soundSettingManager::toggle_setStates() {
    bgMusicManager* music = bgMusicManager::Instance.get();
    AudioManager* audio = AudioManager::Instance.get();
    // A toggle whose manager is not registered shows as off, and pressing it does nothing.
    show(music_Button, music && music->isbgMusicOn);
    show(sfx_Button, audio && audio->isSfxToggleOn);
    show(vibration_Button, audio && audio->isVibrationToggleOn);
}

void soundSettingManager::MusicToggle() {
    bgMusicManager* music = bgMusicManager::Instance.get();
    if (!music) return;
    AudioSource* source = music->Audio.get();
    // If the setting is on but the source is not playing, a press takes the second branch: the
    // setting stays on and switchSound starts the music.
    if (source && source->isPlaying()) {
        music->isbgMusicOn = false;
        keep(storeKey::bgMusic, false);
        show(music_Button, false);
        Log::info("Music is off now!");
    } else {
        music->isbgMusicOn = true;
        keep(storeKey::bgMusic, true);
        show(music_Button, true);
        playSound("UiClick");
        Log::info("music is on now!");
    }
    // Has to come after the flag is set, because switchSound reads it to choose between stopping
    // and playing.
    music->switchSound();
}

void soundSettingManager::SfxToggle() {
    AudioManager* audio = AudioManager::Instance.get();
    if (!audio) return;
    if (audio->isSfxToggleOn) {
        audio->isSfxToggleOn = false;
        keep(storeKey::sfxToggle, false);
        show(sfx_Button, false);
        Log::info("Sfx off now!");
        return;
    }
    // The flag goes up before the click below, since playSound is silent while effects are off.
    // Switching off returns early and makes no sound.
    audio->isSfxToggleOn = true;
    if (bgMusicManager* music = bgMusicManager::Instance.get()) music->switchSound();
    keep(storeKey::sfxToggle, true);
    show(sfx_Button, true);
    audio->playSound("UiClick");
    Log::info("Sfx is on now!");
}

void soundSettingManager::VibrationToggle() {
    AudioManager* audio = AudioManager::Instance.get();
    if (!audio) return;
    if (audio->isVibrationToggleOn) {
        audio->isVibrationToggleOn = false;
        keep(storeKey::vibrationToggle, false);
        show(vibration_Button, false);
        Log::info("Vibration off now!");
        return;
    }
    // Raised before the call to vibrate(), which does nothing while the setting is off.
    audio->isVibrationToggleOn = true;
    keep(storeKey::vibrationToggle, true);
    show(vibration_Button, true);
    audio->vibrate();   // one vibration as confirmation
    Log::info("Vibration is on now!");
}

void soundSettingManager::describe(Describe<soundSettingManager>& d) {
    d.field("onState_Toggle", &soundSettingManager::onState_Toggle)
        .field("offState_Toggle", &soundSettingManager::offState_Toggle)
        .field("music_Button", &soundSettingManager::music_Button)
        .field("sfx_Button", &soundSettingManager::sfx_Button)
        .field("vibration_Button", &soundSettingManager::vibration_Button)
        .method("MusicToggle", &soundSettingManager::MusicToggle)
        .method("SfxToggle", &soundSettingManager::SfxToggle)
        .method("VibrationToggle", &soundSettingManager::VibrationToggle);
}

ROLLWAY_REGISTER(soundSettingManager)

}  // namespace rollway
