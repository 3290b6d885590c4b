#pragma once
// The engine's audio: the back end that the audio sources play through, and a record of
// what has played, so headless tests can assert it.
//
// Audio runs in real time: pausing the game (time scale 0) does not pause or slow a sound;
// the game pauses its music source itself. Windowed runs play through OpenAL; headless runs
// (and a machine where OpenAL cannot start at all) through the silent back end, whose clock
// is the engine's unscaled frame time, advanced at the end of every frame.
//
// Installed on first use by AudioSystem::of. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/EngineSystem.h"

namespace rollway {

class Engine;
class AudioSource;

class AudioSystem : public EngineSystem {
public:
    // The engine's audio system, installed (and the device opened) the first time it is asked
    // for, at any point of the frame.
    static AudioSystem& of(Engine& engine);

    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // A clip by name (see AudioClip::load).
    AudioClip clip(const std::string& name) { return AudioClip::load(name); }
    AudioBackend& backend() { return *backend_; }
    // What the back end plays through ("silent", "OpenAL: …").
    std::string describe() const { return backend_->describe(); }

    // --- what plays (tests and the headless inspector) -------------------------------------
    // Whether any audio source of this engine is playing the named clip.
    bool isPlaying(const std::string& clipName) const;
    // How many times a source was started on the named clip.
    int timesPlayed(const std::string& clipName) const;
    // The clips playing now, one entry per playing source, in source creation order.
    std::vector<std::string> playing() const;

    // --- the frame --------------------------------------------------------------------------
    void endFrame() override;                   // advances the clock, applies changed fields
    void objectDestroyed(Object& object) override;

private:
    friend class AudioSource;
    AudioBackend::Voice attach(AudioSource& source);
    void detach(AudioSource& source);
    void notePlayed(const AudioClip& clip);

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;     // with a voice, in creation order
    std::map<std::string, int> played_;
};

}  // namespace rollway
