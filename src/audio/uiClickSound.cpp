/*
 * Turns button hooks into named clips played through the AudioManager, which is looked up on each
 * call, so without one the hook just makes no sound. The tap-to-start hook also opens the main
 * menu's environment panel, and that step does not depend on the sound having played.
 */
#include "audio/uiClickSound.h"

#include "audio/AudioManager.h"
#include "menu/mainMenuManager.h"
#include "platform/ui/UiAnimator.h"

namespace rollway {

namespace {
void play(const char* name) {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->playSound(name);
}
}  // namespace

void uiClickSound::uiButton_Sound() { play("UiClick"); }

void uiClickSound::tapToStart_Sound() {
    play("tapToStart");
    // Shown through its animator: a catalogue still fading out from a close comes back.
    if (mainMenuManager* menu = mainMenuManager::instance.get()) showAnimated(menu->env_panel);
}

void uiClickSound::rewardClaimed_Sound() { play("rewardClaimed"); }

void uiClickSound::describe(Describe<uiClickSound>& d) {
    d.method("uiButton_Sound", &uiClickSound::uiButton_Sound)
        .method("tapToStart_Sound", &uiClickSound::tapToStart_Sound)
        .method("rewardClaimed_Sound", &uiClickSound::rewardClaimed_Sound);
}

ROLLWAY_REGISTER(uiClickSound)

}  // namespace rollway
