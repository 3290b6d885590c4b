#pragma once
// The headless back end: plays nothing, but each voice runs through its clip in the time
// advance() is given, so "is playing" means what it would mean with sound.

#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace rollway {

class SilentBackend : public AudioBackend {
public:
    Voice createVoice() override;
    void destroyVoice(Voice v) override;
    void setClip(Voice v, std::shared_ptr<const ClipData> clip) override;
    void setParams(Voice v, float volume, float pitch, bool loop) override;
    void play(Voice v) override;
    void pause(Voice v) override;
    void resume(Voice v) override;
    void stop(Voice v) override;
    VoiceState state(Voice v) const override;
    double position(Voice v) const override;
    void advance(double realSeconds) override;
    std::string describe() const override { return "silent"; }

private:
    struct Track {
        double length = 0;      // clip seconds
        double position = 0;
        float pitch = 1;
        bool loop = false;
        VoiceState state = VoiceState::stopped;
    };
    Track* find(Voice v);
    const Track* find(Voice v) const;

    std::unordered_map<Voice, Track> voices_;
    Voice next_ = 1;
};

}  // namespace rollway
