/*
 * Keeps the list of sources that hold a voice and one back end that they share. A source enters
 * the list in attach() and leaves it in detach() or when the system is destroyed; the playing
 * queries walk the list and ask the back end for each voice's state. At the end of a frame every
 * source pushes its fields before the back end advances, so the mix uses the values that frame
 * ended with. Play counts are kept by clip name and outlast the sources.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/SilentBackend.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rollway {

AudioSystem& AudioSystem::of(Engine& engine) {
    if (auto* s = engine.system<AudioSystem>()) return *s;
    std::unique_ptr<AudioBackend> backend;
    if (!engine.config().headless) {
        std::string report;
        backend = OpenAlBackend::open(report);
        Log::info(report);
        AudioClip::loadAllAhead();   // read while the window opens
    }
    // Reached with null both when headless and when OpenAL could not start, so backend_ is never
    // null when installed from here.
    if (!backend) backend = std::make_unique<SilentBackend>();
    return engine.addSystem(std::make_unique<AudioSystem>(engine, std::move(backend)));
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() {
    // The clips' reading ahead ends with the audio that started it: its thread is joined,
    // not left running past the engine.
    AudioClip::finishLoadsAhead();
    // Sources kept alive past their engine (a static instance field) must not reach back.
    for (AudioSource* s : sources_) {
        backend_->destroyVoice(s->voice_);
        s->voice_ = 0;
        s->system_ = nullptr;
        s->released_ = true;
    }
}

AudioBackend::Voice AudioSystem::attach(AudioSource& source) {
    sources_.push_back(&source);
    return backend_->createVoice();
}

void AudioSystem::detach(AudioSource& source) {
    // A source that is not listed is left alone, so a second detach does nothing. Erasing keeps
    // the order of the rest, which playing() reports.
    auto it = std::find(sources_.begin(), sources_.end(), &source);
    if (it == sources_.end()) return;
    sources_.erase(it);
    backend_->destroyVoice(source.voice_);
    source.voice_ = 0;
    source.system_ = nullptr;
    source.released_ = true;
}

void AudioSystem::notePlayed(const AudioClip& clip) { ++played_[clip.name()]; }

bool AudioSystem::isPlaying(const std::string& clipName) const {
    for (const AudioSource* s : sources_)
        if (s->voiceClip_.name() == clipName && backend_->state(s->voice_) == VoiceState::playing) return true;
    return false;
}

int AudioSystem::timesPlayed(const std::string& clipName) const {
    auto it = played_.find(clipName);
    return it == played_.end() ? 0 : it->second;
}

std::vector<std::string> AudioSystem::playing() const {
    std::vector<std::string> out;
    for (const AudioSource* s : sources_)
        if (backend_->state(s->voice_) == VoiceState::playing) out.push_back(s->voiceClip_.name());
    return out;
}

void AudioSystem::endFrame() {
    for (AudioSource* s : sources_) s->pushParams();
    backend_->advance(engine_.time().unscaledDeltaTime);
}

void AudioSystem::objectDestroyed(Object& object) {
    if (sources_.empty()) return;
    // The system_ test skips sources that hold no voice here. detach() changes sources_, not the
    // behaviours being walked.
    for (const auto& b : object.behaviours())
        if (auto* s = dynamic_cast<AudioSource*>(b.get()); s && s->system_ == this) detach(*s);
}

}  // namespace rollway
