/*
 * Plays voices through one OpenAL context, on a real device or on a loopback mixer that is
 * rendered by hand. Each voice number maps to an OpenAL source, and setClip decides whether that
 * source gets a buffer shared between voices or a stream of its own; play, pause, resume and stop
 * look for a stream first and fall back to the source. OpenAL calls act on whichever context is
 * current, so this one is bound before sources and buffers are touched. advance() must keep being
 * called, because it renders the loopback and lets the streams refill.
 */
#include "platform/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OpenAlAttributes.h"
#include "platform/core/Log.h"

namespace rollway {
namespace {

// While a device is being opened, standard error goes nowhere: a machine without sound
// makes ALSA and OpenAL print a page of configuration errors there, and we report the
// outcome in one line instead. Left alone when the user asked OpenAL for its own log.
class QuietStderr {
public:
    QuietStderr() {
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        // Text still buffered is written out now, or it would end up in /dev/null with the rest.
        std::fflush(stderr);
        saved_ = ::dup(2);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // If either descriptor is missing, standard error is left as it is. When only /dev/null
        // failed, saved_ stays set and the destructor restores the same stream and closes the
        // copy.
        if (saved_ < 0 || null < 0) {
            if (null >= 0) ::close(null);
            return;
        }
        ::dup2(null, 2);
        ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        // Flushed before the switch back, so that text buffered in the meantime does not reach the
        // real stream.
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(std::string& report) { return start(report, false, 22050); }

std::unique_ptr<OpenAlBackend> OpenAlBackend::openLoopback(std::string& report, int rate) {
    return start(report, true, rate);
}

// Tries the default device unless the loopback is forced, then the loopback if there is still no
// device. `rate` matters only to the loopback.
std::unique_ptr<OpenAlBackend> OpenAlBackend::start(std::string& report, bool forceLoopback, int rate) {
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    b->loopbackRate_ = rate;
    {
        QuietStderr quiet;
        if (!forceLoopback) b->device_ = alcOpenDevice(nullptr);
        if (!b->device_ && alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (openLoopback && render) {
                b->device_ = openLoopback(nullptr);
                b->loopback_ = b->device_ != nullptr;
                b->render_ = reinterpret_cast<void (*)(ALCdevice*, void*, int)>(render);
            }
        }
        if (b->device_) {
            std::vector<ALCint> attrs;
            addPlatformAttributes(attrs);
            if (b->loopback_)
                attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                           ALC_FREQUENCY, b->loopbackRate_});
            // OpenAL reads the list as pairs up to this closing 0.
            attrs.push_back(0);
            b->context_ = alcCreateContext(b->device_, attrs.data());
        }
    }
    // Returning here destroys `b`, whose destructor copes with a device that has no context.
    if (!b->device_ || !b->context_) {
        report = "Audio: OpenAL could not start; sound is off for this run";
        return nullptr;
    }
    const ALCchar* name = alcGetString(b->device_, ALC_DEVICE_SPECIFIER);
    b->deviceName_ = name ? name : "?";
    b->bind();
    alDistanceModel(AL_NONE);   // effects and music are not placed in the world
    report = !b->loopback_   ? "Audio: OpenAL output '" + b->deviceName_ + "'"
             : forceLoopback ? std::string("Audio: OpenAL loopback mixer")
                             : std::string("Audio: no audio output device; playing silently");
    return b;
}

OpenAlBackend::~OpenAlBackend() {
    // Without a context no source or buffer was ever made, so at most the device is left to close.
    if (!context_) {
        if (device_) alcCloseDevice(device_);
        return;
    }
    bind();
    streams_.clear();   // before their sources
    for (auto& [v, s] : sources_)
        if (s) alDeleteSources(1, &s);
    for (auto& [p, b] : buffers_) alDeleteBuffers(1, &b.id);
    // A context must not be current when it is destroyed.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlBackend::bind() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

std::string OpenAlBackend::describe() const {
    return loopback_ ? "OpenAL: silent loopback" : "OpenAL: " + deviceName_;
}

// 0 stands both for an unknown voice and for one that found no source free; callers treat the two
// alike.
unsigned OpenAlBackend::source(Voice v) const {
    auto it = sources_.find(v);
    return it == sources_.end() ? 0 : it->second;
}

OpenAlStream* OpenAlBackend::stream(Voice v) const {
    auto it = streams_.find(v);
    return it == streams_.end() ? nullptr : it->second.get();
}

// Always returns a fresh number. When OpenAL gives no source, the voice is kept with source 0: it
// reads as stopped and ignores every command.
OpenAlBackend::Voice OpenAlBackend::createVoice() {
    bind();
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
        s = 0;
        if (!warnedSources_) Log::info("Audio: out of OpenAL sources; further audio sources stay silent");
        warnedSources_ = true;
    } else {
        // Relative to the listener at offset zero, the source stays where the listener is.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
    }
    Voice v = next_++;
    sources_[v] = s;
    return v;
}

void OpenAlBackend::destroyVoice(Voice v) {
    auto it = sources_.find(v);
    if (it == sources_.end()) return;
    bind();
    // The stream goes first, because its destructor still works on the source.
    streams_.erase(v);
    if (it->second) {
        alSourceStop(it->second);
        alDeleteSources(1, &it->second);
    }
    sources_.erase(it);
}

// The cache is keyed by the clip's address, and the entry shares ownership of the clip so that the
// address cannot be reused by another. A clip OpenAL refused is kept with id 0, so it is tried and
// logged once.
unsigned OpenAlBackend::buffer(const std::shared_ptr<const ClipData>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.id;
    const PcmSound& pcm = clip->sound;
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    alBufferData(id, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 ALsizei(pcm.samples.size() * sizeof(std::int16_t)), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        Log::info("Audio: clip '" + clip->name + "' could not be given to OpenAL");
        id = 0;
    }
    buffers_[clip.get()] = Buffered{clip, id};
    return id;
}

std::size_t OpenAlBackend::bytesHeld() const {
    bind();
    std::size_t bytes = 0;
    for (const auto& [p, b] : buffers_) {
        ALint size = 0;
        if (b.id) alGetBufferi(b.id, AL_SIZE, &size);
        bytes += std::size_t(std::max(size, 0));
    }
    for (const auto& [v, s] : streams_) bytes += s->bytesHeld();
    return bytes;
}

void OpenAlBackend::setClip(Voice v, std::shared_ptr<const ClipData> clip) {
    ALuint s = source(v);
    if (!s) return;
    bind();
    // The old stream's destructor hands the loop setting back to the source, where a new stream
    // picks it up.
    streams_.erase(v);
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    // Only mono and stereo go further; otherwise the voice is left with nothing to play.
    if (!clip || clip->sound.channels < 1 || clip->sound.channels > 2) return;
    if (clip->streamed) streams_[v] = std::make_unique<OpenAlStream>(s, std::move(clip));
    else alSourcei(s, AL_BUFFER, ALint(buffer(clip)));
}

void OpenAlBackend::setParams(Voice v, float volume, float pitch, bool loop) {
    ALuint s = source(v);
    if (!s) return;
    bind();
    alSourcef(s, AL_GAIN, volume);
    alSourcef(s, AL_PITCH, pitch);
    // A streaming source must not loop by itself, as it would repeat its queue instead of the
    // clip.
    if (OpenAlStream* st = stream(v)) st->setLoop(loop);
    else alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::play(Voice v) {
    if (OpenAlStream* st = stream(v)) {
        bind();
        st->play();
    } else if (ALuint s = source(v)) {
        bind();
        ALint buf = 0;
        alGetSourcei(s, AL_BUFFER, &buf);
        if (!buf) return;
        alSourceStop(s);     // a stopped source plays from its start
        alSourcePlay(s);
    }
}

// No bind() is needed in the second branch, since state() has already made the context current.
void OpenAlBackend::pause(Voice v) {
    if (OpenAlStream* st = stream(v)) bind(), st->pause();
    else if (ALuint s = source(v); s && state(v) == VoiceState::playing) alSourcePause(s);
}

void OpenAlBackend::resume(Voice v) {
    if (OpenAlStream* st = stream(v)) bind(), st->resume();
    else if (ALuint s = source(v); s && state(v) == VoiceState::paused) alSourcePlay(s);
}

void OpenAlBackend::stop(Voice v) {
    if (OpenAlStream* st = stream(v)) {
        bind();
        st->stop();
    } else if (ALuint s = source(v)) {
        bind();
        alSourceStop(s);
        // Rewinding leaves the source in its initial state, which state() also reports as stopped.
        alSourceRewind(s);
    }
}

VoiceState OpenAlBackend::state(Voice v) const {
    ALuint s = source(v);
    if (!s) return VoiceState::stopped;
    bind();
    if (const OpenAlStream* st = stream(v)) return st->state();
    ALint st = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &st);
    return st == AL_PLAYING ? VoiceState::playing : st == AL_PAUSED ? VoiceState::paused : VoiceState::stopped;
}

double OpenAlBackend::position(Voice v) const {
    ALuint s = source(v);
    if (!s) return 0;
    bind();
    if (const OpenAlStream* st = stream(v)) return st->position();
    ALfloat sec = 0;
    alGetSourcef(s, AL_SEC_OFFSET, &sec);
    return sec;
}

void OpenAlBackend::advance(double realSeconds) {
    bind();
    render(realSeconds);
    // The music's buffers that played are refilled after the mix, as a device's would be
    // while it plays on.
    for (auto& [v, s] : streams_) s->service();
}

void OpenAlBackend::render(double realSeconds) {
    if (!loopback_ || realSeconds <= 0) return;
    // The loopback hears real time only through this call: render what has passed, so the
    // sources end when they would have. A stall of more than ten seconds is cut short.
    loopbackOwed_ = std::min(loopbackOwed_ + realSeconds * loopbackRate_, 10.0 * loopbackRate_);
    // The fraction is carried over: 0.125 s at 22050 owes 2756.25 frames, so 2756 are rendered, as
    // 2048 and 708, and 0.25 waits for the next call.
    int frames = int(loopbackOwed_);
    if (frames <= 0) return;
    loopbackOwed_ -= frames;
    constexpr int chunk = 2048;
    // Two samples a frame, matching the 16-bit stereo asked for in start().
    scratch_.resize(std::size_t(chunk) * 2);
    while (frames > 0) {
        int n = std::min(frames, chunk);
        render_(device_, scratch_.data(), n);
        // The next chunk overwrites these samples, so a listener must copy what it wants to keep.
        if (listener_) listener_(scratch_.data(), n);
        frames -= n;
    }
}

}  // namespace rollway
