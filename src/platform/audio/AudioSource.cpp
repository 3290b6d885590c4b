/*
 * Drives one back-end voice for a component. The voice is made on the first play; until then the
 * other controls have nothing to act on. The public fields are only wishes: syncClip and
 * pushParams carry them to the voice, and the copies of what was last sent keep unchanged values
 * from being sent again.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"

namespace rollway {

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnStart", &AudioSource::playOnStart)
        .method("play", &AudioSource::play)
        .method("pause", &AudioSource::pause)
        .method("resume", &AudioSource::resume)
        .method("stop", &AudioSource::stop);
}

void AudioSource::started() {
    if (playOnStart) play();
}

bool AudioSource::ensureVoice() {
    if (voice_) return true;
    // A source that is released or no longer alive gets no new voice, so play does nothing.
    if (released_ || !alive()) return false;
    system_ = &AudioSystem::of(engine());
    voice_ = system_->attach(*this);
    return true;
}

void AudioSource::pushParams() {
    if (!voice_) return;
    // The fields keep their own values and only what is sent is limited: a volume of 1.5 goes out
    // as 1, a pitch of 0 as 0.01.
    float v = std::clamp(volume, 0.0f, 1.0f);
    float p = std::clamp(pitch, 0.01f, 8.0f);
    if (v == sentVolume_ && p == sentPitch_ && loop == sentLoop_) return;
    system_->backend().setParams(voice_, v, p, loop);
    sentVolume_ = v;
    sentPitch_ = p;
    sentLoop_ = loop;
}

void AudioSource::syncClip() {
    // Needs a voice. The early return matters because the back end's setClip stops the voice.
    if (clip == voiceClip_) return;
    voiceClip_ = clip;
    system_->backend().setClip(voice_, clip.data());
}

void AudioSource::play() {
    if (!ensureVoice()) return;
    syncClip();
    pushParams();
    // Checked after syncClip, so playing an empty clip still silences the one before it.
    if (!clip) return;
    system_->backend().play(voice_);
    system_->notePlayed(clip);
}

void AudioSource::pause() {
    if (voice_) system_->backend().pause(voice_);
}

void AudioSource::resume() {
    if (!voice_) return;
    // Changes made to the fields during the pause are sent before the sound goes on.
    pushParams();
    system_->backend().resume(voice_);
}

void AudioSource::stop() {
    if (voice_) system_->backend().stop(voice_);
}

bool AudioSource::isPlaying() const {
    // system_ is set together with voice_, so testing the voice first also guards the pointer.
    return voice_ && system_->backend().state(voice_) == VoiceState::playing;
}

bool AudioSource::isPaused() const {
    return voice_ && system_->backend().state(voice_) == VoiceState::paused;
}

void AudioSource::setClip(AudioClip c) {
    // Stops even when the clip is the same one, which syncClip would pass over. Without a voice
    // the clip is just stored, and the first play hands it over.
    stop();
    clip = std::move(c);
    if (voice_) syncClip();
}

double AudioSource::time() const { return voice_ ? system_->backend().position(voice_) : 0; }

ROLLWAY_REGISTER(AudioSource)

}  // namespace rollway
