/*
 * Keeps a Track for each voice and moves its position on by the seconds given to advance(),
 * without touching a sample. setClip() supplies the length, play() starts the run, and advance()
 * wraps or ends it. A playing voice has a length above 0, because play() leaves an empty clip
 * stopped and setClip() stops the voice. Calls for an unknown voice do nothing, and the queries
 * then answer stopped and 0.
 */
#include "platform/audio/SilentBackend.h"

#include <cmath>

#include "platform/audio/AudioClip.h"

namespace rollway {

SilentBackend::Voice SilentBackend::createVoice() {
    // Numbers count up from 1, and one freed by destroyVoice() is not handed out again.
    Voice v = next_++;
    voices_[v] = Track{};
    return v;
}

void SilentBackend::destroyVoice(Voice v) { voices_.erase(v); }

SilentBackend::Track* SilentBackend::find(Voice v) {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
}
const SilentBackend::Track* SilentBackend::find(Voice v) const {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
}

void SilentBackend::setClip(Voice v, std::shared_ptr<const ClipData> clip) {
    if (Track* t = find(v)) {
        t->length = clip ? clip->seconds() : 0;
        t->position = 0;
        t->state = VoiceState::stopped;
    }
}

void SilentBackend::setParams(Voice v, float, float pitch, bool loop) {
    if (Track* t = find(v)) {
        t->pitch = pitch;
        t->loop = loop;
    }
}

void SilentBackend::play(Voice v) {
    if (Track* t = find(v)) {
        t->position = 0;
        t->state = t->length > 0 ? VoiceState::playing : VoiceState::stopped;
    }
}

void SilentBackend::pause(Voice v) {
    if (Track* t = find(v); t && t->state == VoiceState::playing) t->state = VoiceState::paused;
}

void SilentBackend::resume(Voice v) {
    if (Track* t = find(v); t && t->state == VoiceState::paused) t->state = VoiceState::playing;
}

void SilentBackend::stop(Voice v) {
    if (Track* t = find(v)) {
        t->state = VoiceState::stopped;
        t->position = 0;
    }
}

VoiceState SilentBackend::state(Voice v) const {
    const Track* t = find(v);
    return t ? t->state : VoiceState::stopped;
}

double SilentBackend::position(Voice v) const {
    const Track* t = find(v);
    return t ? t->position : 0;
}

void SilentBackend::advance(double realSeconds) {
    if (realSeconds <= 0) return;
    for (auto& [v, t] : voices_) {
        if (t.state != VoiceState::playing) continue;
        // Pitch scales clip time: 0.5 s at pitch 2 moves the position by 1 s.
        t.position += realSeconds * t.pitch;
        if (t.position < t.length) continue;
        if (t.loop) {
            // The overshoot carries over, even across several laps: 5.5 s in a 2 s clip lands at
            // 1.5 s. The length cannot be 0 here, since the voice is playing.
            t.position = std::fmod(t.position, t.length);
        } else {
            t.position = 0;
            t.state = VoiceState::stopped;
        }
    }
}

}  // namespace rollway
