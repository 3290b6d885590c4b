#include "platform/audio/OpenAlStream.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace rollway {
namespace {

ALint sourceState(unsigned source) {
    ALint st = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &st);
    return st;
}

}  // namespace

OpenAlStream::OpenAlStream(unsigned source, std::shared_ptr<const ClipData> clip)
    : source_(source), clip_(std::move(clip)) {
    alGetError();
    alGenBuffers(bufferCount, buffers_.data());
    if (alGetError() != AL_NO_ERROR) buffers_.fill(0);
    free_.reserve(bufferCount);
    queued_.reserve(bufferCount);
    for (unsigned b : buffers_)
        if (b) free_.push_back(b);
    // The loop is ours (OpenAL would loop the queue); the source keeps the voice's setting
    // for the clip it plays next.
    ALint loop = AL_FALSE;
    alGetSourcei(source_, AL_LOOPING, &loop);
    loop_ = loop == AL_TRUE;
    alSourcei(source_, AL_LOOPING, AL_FALSE);
}

OpenAlStream::~OpenAlStream() {
    clearQueue();
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    for (unsigned& b : buffers_)
        if (b) alDeleteBuffers(1, &b);
}

void OpenAlStream::clearQueue() {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    queued_.clear();
    free_.clear();
    for (unsigned b : buffers_)
        if (b) free_.push_back(b);
}

void OpenAlStream::fail(const std::string& reason) {
    if (!warned_) Log::warning("Audio: clip '" + clip_->name + "' stops: " + reason);
    warned_ = true;
    clearQueue();
    open_ = false;
    state_ = VoiceState::stopped;
    frontFrame_ = 0;
}

bool OpenAlStream::open() {
    const WavFormat was = reader_ ? reader_->format() : WavFormat{};
    std::string error;
    const std::filesystem::path file = AudioClip::file(*clip_);
    reader_ = ClipReader::forFile(file);
    open_ = reader_->open(file, error);
    if (!open_) {
        fail(error);
        return false;
    }
    const WavFormat& f = reader_->format();
    if (f.channels != clip_->sound.channels || (was.sampleRate && (was.sampleRate != f.sampleRate || was.channels != f.channels))) {
        fail("its file changed format");
        return false;
    }
    return true;
}

void OpenAlStream::play() {
    clearQueue();
    frontFrame_ = 0;
    state_ = VoiceState::playing;
    reader_.reset();
    if (!open()) return;
    const WavFormat& f = reader_->format();
    const std::size_t frames = std::max<std::size_t>(1, std::size_t(std::lround(f.sampleRate * bufferSeconds)));
    chunk_.resize(frames * std::size_t(f.channels));
    fillFree();
    if (state_ != VoiceState::playing) return;
    if (queued_.empty()) {
        state_ = VoiceState::stopped;   // a clip of no frames
        return;
    }
    alSourcePlay(source_);
}

void OpenAlStream::pause() {
    if (state() != VoiceState::playing) return;
    alSourcePause(source_);
    state_ = VoiceState::paused;
}

void OpenAlStream::resume() {
    if (state_ != VoiceState::paused) return;
    state_ = VoiceState::playing;
    if (sourceState(source_) == AL_PAUSED) alSourcePlay(source_);
    else service();   // it ran dry before it was paused
}

void OpenAlStream::stop() {
    clearQueue();
    state_ = VoiceState::stopped;
    frontFrame_ = 0;
}

bool OpenAlStream::drained() const {
    return !loop_ && (!open_ || reader_->atEnd()) && sourceState(source_) == AL_STOPPED;
}

VoiceState OpenAlStream::state() const {
    if (state_ == VoiceState::playing && drained()) return VoiceState::stopped;   // played to its end
    return state_;
}

std::uint64_t OpenAlStream::queuedFrames() const {
    std::uint64_t n = 0;
    for (std::size_t f : queued_) n += f;
    return n;
}

double OpenAlStream::position() const {
    if (!reader_) return 0;
    const WavFormat& f = reader_->format();
    if (state() == VoiceState::stopped || f.frames == 0 || f.sampleRate <= 0) return 0;
    std::uint64_t frame = frontFrame_;
    const ALint st = sourceState(source_);
    if (st == AL_PLAYING || st == AL_PAUSED) {
        ALint offset = 0;   // frames into the queue, from the oldest buffer still queued
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        frame += std::uint64_t(std::max(offset, 0));
    } else if (st == AL_STOPPED) {
        frame += queuedFrames();   // ran dry: all that was queued has played
    }
    return double(frame % f.frames) / f.sampleRate;
}

void OpenAlStream::unqueuePlayed(std::size_t count) {
    for (; count > 0 && !queued_.empty(); --count) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        frontFrame_ += queued_.front();
        queued_.erase(queued_.begin());
        free_.push_back(b);
    }
}

void OpenAlStream::service() {
    if (state_ != VoiceState::playing) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    unqueuePlayed(std::size_t(std::max(processed, 0)));
    const std::size_t before = queued_.size();
    fillFree();
    if (state_ != VoiceState::playing || sourceState(source_) == AL_PLAYING) return;
    // The queue ran dry (a long hitch), before now or while it was refilled: all that was
    // queued before the refill has played. Go on from the refill, or stop at the end.
    unqueuePlayed(before);
    if (queued_.empty()) return stop();
    alSourcePlay(source_);
}

void OpenAlStream::fillFree() {
    while (!free_.empty() && state_ == VoiceState::playing) {
        const unsigned b = free_.back();
        if (!fill(b)) return;
        free_.pop_back();
    }
}

bool OpenAlStream::fill(unsigned buffer) {
    if (!open_) return false;
    const WavFormat f = reader_->format();   // a later pass has the same (open() checks)
    const std::size_t channels = std::size_t(f.channels), want = chunk_.size() / channels;
    std::size_t got = 0;
    while (got < want) {
        got += reader_->read(chunk_.data() + got * channels, want - got);
        if (!reader_->error().empty()) {
            fail(reader_->error());
            return false;
        }
        if (got < want && reader_->atEnd()) {
            if (!loop_) break;
            // The frame after the last is the first, in the same buffer; each pass reads the
            // file afresh, so one that went is found at the latest there.
            if (!open()) return false;
            if (reader_->format().frames == 0) break;
        }
    }
    if (got == 0) return false;
    alGetError();
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, chunk_.data(),
                 ALsizei(got * channels * sizeof(std::int16_t)), f.sampleRate);
    ALuint id = buffer;
    alSourceQueueBuffers(source_, 1, &id);
    if (alGetError() != AL_NO_ERROR) {
        fail("OpenAL took no more of it");
        return false;
    }
    queued_.push_back(got);
    return true;
}

std::size_t OpenAlStream::bytesHeld() const {
    std::size_t bytes = 0;
    for (unsigned b : buffers_) {
        ALint size = 0;
        if (b) alGetBufferi(b, AL_SIZE, &size);
        bytes += std::size_t(std::max(size, 0));
    }
    return bytes;
}

}  // namespace rollway
