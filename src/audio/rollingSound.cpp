/*
 * Drives one looped source frame by frame from the tyre's speed. A frame looks the source up
 * through the effects manager, stops it when rolling() says no, and otherwise sets pitch and
 * volume before starting it if it is silent.
 */
#include "audio/rollingSound.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "flow/uiManager.h"
#include "platform/scene/Engine.h"
#include "tyre/Tyre3.h"

namespace rollway {

bool rollingSound::rolling() const {
    const Tyre3* t = Tyre3::instance.get();
    const uiManager* ui = uiManager::Instance.get();
    return t && ui && t->canMove && ui->can_start_game && !t->notGround && engine().time().deltaTime > 0 &&
           t->speed() > 1;
}

void rollingSound::frame() {
    AudioManager* audio = AudioManager::Instance.get();
    Sounds* entry = audio ? audio->entry(clipName) : nullptr;
    AudioSource* source = entry ? entry->audioSource.get() : nullptr;
    if (!source) return;
    // The source is driven directly, not through playSound, so the effects setting has to be
    // tested here.
    if (!audio->isSfxToggleOn || !rolling()) {
        if (source->isPlaying()) source->stop();
        return;
    }
    // The tyre needs no null test because rolling() has just found it. With the default settings a
    // speed of 27.5 gives f = 0.5, hence pitch 1.05 and 0.6 of the entry's volume. The floor of 1
    // keeps a zero topSpeed out of the division.
    float f = std::clamp(Tyre3::instance.get()->speed() / std::max(1.0f, topSpeed), 0.0f, 1.0f);
    source->pitch = slowPitch + (fastPitch - slowPitch) * f;
    source->volume = entry->volume * (slowVolume + (fastVolume - slowVolume) * f);
    if (!source->isPlaying()) source->play();
}

void rollingSound::destroyed() { stop(); }

void rollingSound::stop() {
    AudioManager* audio = AudioManager::Instance.get();
    Sounds* entry = audio ? audio->entry(clipName) : nullptr;
    if (AudioSource* source = entry ? entry->audioSource.get() : nullptr) source->stop();
}

void rollingSound::describe(Describe<rollingSound>& d) {
    d.field("clipName", &rollingSound::clipName)
        .field("slowPitch", &rollingSound::slowPitch)
        .field("fastPitch", &rollingSound::fastPitch)
        .field("slowVolume", &rollingSound::slowVolume)
        .field("fastVolume", &rollingSound::fastVolume)
        .field("topSpeed", &rollingSound::topSpeed);
}

ROLLWAY_REGISTER(rollingSound)

}  // namespace rollway
