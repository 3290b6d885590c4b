#pragma once
// The windowed back end: OpenAL (OpenAL Soft). Each voice is one OpenAL source; each short
// clip becomes one OpenAL buffer the first time a voice is given it. A long clip (the music)
// is streamed from its file by each voice that plays it (OpenAlStream), refilled in advance():
// megabytes are held neither by us nor by OpenAL.
//
// A machine with no audio output still plays: when the default device cannot be opened,
// the sources are mixed by a loopback device that this back end renders in real time and
// throws away (OpenAL Soft 1.19 offers its null output only when asked for before its first
// use, so it cannot be the fallback). Nothing here fails or waits on the device.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/OpenAlStream.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace rollway {

class OpenAlBackend : public AudioBackend {
public:
    // Opens the default output (or the silent loopback). Null if OpenAL cannot run at all.
    // `report` receives the one line that says what was opened.
    static std::unique_ptr<OpenAlBackend> open(std::string& report);
    // Always the loopback mixer, at `rate` frames a second: what it mixes can be heard
    // through listen() (tests of the real output on machines without a sound card).
    static std::unique_ptr<OpenAlBackend> openLoopback(std::string& report, int rate = 44100);
    ~OpenAlBackend() override;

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
    std::string describe() const override;

    // True when mixing into the loopback (no output device) rather than a device.
    bool silentOutput() const { return loopback_; }
    // The short clips OpenAL holds a buffer of.
    std::size_t buffersHeld() const { return buffers_.size(); }
    // The bytes of sound OpenAL holds: the short clips' buffers and the streams'.
    std::size_t bytesHeld() const;
    // Receives every stretch the loopback mixes, as interleaved 16-bit stereo frames, during
    // advance(). Nothing is heard from a real device.
    using MixListener = std::function<void(const std::int16_t* stereo, int frames)>;
    void listen(MixListener listener) { listener_ = std::move(listener); }

private:
    OpenAlBackend() = default;
    static std::unique_ptr<OpenAlBackend> start(std::string& report, bool forceLoopback, int rate);
    void bind() const;                       // makes this back end's context current
    void render(double realSeconds);         // the loopback's mix of that much real time
    unsigned source(Voice v) const;          // 0 when the voice has no OpenAL source
    unsigned buffer(const std::shared_ptr<const ClipData>& clip);
    OpenAlStream* stream(Voice v) const;     // null unless the voice plays a long clip

    struct Buffered { std::shared_ptr<const ClipData> clip; unsigned id; };

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string deviceName_;
    bool loopback_ = false;
    void (*render_)(ALCdevice*, void*, int) = nullptr;   // alcRenderSamplesSOFT
    int loopbackRate_ = 22050;
    double loopbackOwed_ = 0;                // frames of real time not yet rendered
    std::vector<short> scratch_;
    MixListener listener_;
    bool warnedSources_ = false;

    std::unordered_map<Voice, unsigned> sources_;
    std::unordered_map<Voice, std::unique_ptr<OpenAlStream>> streams_;
    std::unordered_map<const ClipData*, Buffered> buffers_;
    Voice next_ = 1;
};

}  // namespace rollway
