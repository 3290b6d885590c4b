#pragma once
// What the audio system asks of a back end: voices (one per audio source) that play a clip
// at a volume, a pitch and a loop setting. Two back ends exist: OpenAL for windowed runs and
// a silent one for headless runs, which plays nothing but keeps the same time. Main thread.

#include <cstdint>
#include <memory>
#include <string>

namespace rollway {

struct ClipData;

enum class VoiceState { stopped, playing, paused };

class AudioBackend {
public:
    using Voice = std::uint32_t;   // 0 is never a voice

    virtual ~AudioBackend() = default;

    virtual Voice createVoice() = 0;
    virtual void destroyVoice(Voice v) = 0;
    // Stops the voice and gives it a clip (null: none).
    virtual void setClip(Voice v, std::shared_ptr<const ClipData> clip) = 0;
    // Volume 0..1, pitch > 0 (2 plays an octave up and twice as fast), loop.
    virtual void setParams(Voice v, float volume, float pitch, bool loop) = 0;

    virtual void play(Voice v) = 0;     // from the start, also when already playing
    virtual void pause(Voice v) = 0;    // only a playing voice pauses
    virtual void resume(Voice v) = 0;   // only a paused voice resumes
    virtual void stop(Voice v) = 0;     // back to the start
    virtual VoiceState state(Voice v) const = 0;
    // Seconds into the clip.
    virtual double position(Voice v) const = 0;

    // Once per frame with the real time that passed (the silent back end's clock; the
    // OpenAL device keeps its own).
    virtual void advance(double realSeconds) = 0;
    // "silent", "OpenAL: <device>", …
    virtual std::string describe() const = 0;
};

}  // namespace rollway
